// Plays a file or stream on the player's video surface, kept over a box of the page.
'use strict';

/** What the FLV player's address asks for: Flvplayer.swf?autoStart=true&showBar=true&file=... */
function readPlayerAddress(address) {
  const [, options = '', file = ''] = address.match(/\?(.*?)&?file=(.*)$/s) ?? [];
  const asked = new URLSearchParams(options);
  return { file, autoStart: asked.get('autoStart') === 'true', showBar: asked.get('showBar') === 'true' };
}

function formatTime(seconds) {
  const parts = [seconds / 3600, (seconds / 60) % 60, seconds % 60].map(Math.floor);
  return parts.slice(parts[0] ? 0 : 1).map((part) => String(part).padStart(2, '0')).join(':');
}

function addElement(parent, tag, properties) {
  return parent.appendChild(Object.assign(document.createElement(tag), properties));
}

/** The bar under the picture: play or pause, a slider for seeking, and the time. */
class VideoBar {
  static REFRESH_PERIOD_MS = 500;

  #button;
  #slider;
  #time;
  #timer;
  #state = { playing: false, position: 0, duration: 0 };
  #dragging = false;
  // Counts the commands sent. Calls keep their order, so a state that was asked for before the latest
  // of them tells how things stood before it: a bar that showed that would jump back, and a click
  // there would change no value and so send nothing.
  #commands = 0;

  constructor(box) {
    const bar = addElement(box, 'div', { className: 'bar' });
    this.#button = addElement(bar, 'button', { title: '播放/暂停' });
    this.#slider = addElement(bar, 'input', { type: 'range', step: 'any', value: 0, max: 0 });
    this.#time = addElement(bar, 'span', {});

    this.#button.onclick = () => this.after(this.#state.playing ? talvin.surface.pause() : talvin.surface.play());
    this.#slider.oninput = () => {
      this.#dragging = true;
      this.#show(this.#slider.valueAsNumber);
    };
    this.#slider.onchange = () => {
      this.#dragging = false;
      this.after(talvin.surface.seek(this.#slider.valueAsNumber));
    };
    this.#timer = setInterval(() => this.refresh(), VideoBar.REFRESH_PERIOD_MS);
    this.#show(0);
  }

  /** Shows how things stand once the command sent is done. */
  after(command) {
    this.#commands += 1;
    command.then(() => this.refresh());
  }

  async refresh() {
    const commands = this.#commands;
    const state = await talvin.surface.state();
    if (commands !== this.#commands) return;
    this.#state = state;
    // The slider holds the exact position: were it rounded down, a click on the second that it
    // shows would not change its value, and so would not seek.
    if (!this.#dragging) this.#show(state.position);
  }

  #show(position) {
    const { playing, duration } = this.#state;
    this.#button.classList.toggle('playing', playing);
    Object.assign(this.#slider, { max: duration, value: position, disabled: !duration });
    this.#slider.style.setProperty('--played', `${duration ? (100 * position) / duration : 0}%`);
    this.#time.textContent = formatTime(position) + (duration ? ` / ${formatTime(duration)}` : '');
  }

  close() {
    clearInterval(this.#timer);
  }
}

class VideoView {
  #box;
  #bar;
  #observer;

  /** `file` is a path or a URL. */
  constructor(box, { file, autoStart = true, showBar = false }) {
    this.#box = box;
    const picture = addElement(box, 'div', { className: 'picture' });
    this.#bar = showBar ? new VideoBar(box) : null;
    const place = () => talvin.surface.place(picture.getBoundingClientRect());
    this.#observer = new ResizeObserver(place);
    this.#observer.observe(picture);

    place();
    talvin.surface.open(file);
    if (autoStart) this.play();
  }

  play() {
    const done = talvin.surface.play();
    this.#bar?.after(done);
  }

  pause() {
    const done = talvin.surface.pause();
    this.#bar?.after(done);
  }

  mute(muted) {
    talvin.surface.mute(muted);
  }

  close() {
    talvin.surface.close();
    this.#observer.disconnect();
    this.#bar?.close();
    this.#box.replaceChildren();
  }
}
