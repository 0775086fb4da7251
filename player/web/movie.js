// Shows a SWF movie in the Flash runtime, inside the loader movie that reports and moves its frame.
'use strict';

/** The start of a movie: where its stage rectangle and frame rate end, and its background colour. */
function readStage(body) {
  const SHOW_FRAME = 1;
  const SET_BACKGROUND_COLOR = 9;
  const LONG_TAG = 0x3f;
  const view = new DataView(body.buffer, body.byteOffset, body.byteLength);
  const rectBytes = Math.ceil((5 + 4 * (body[0] >> 3)) / 8);
  const stage = { sizeAndRate: body.subarray(0, rectBytes + 2), background: '#ffffff' };

  for (let at = rectBytes + 4; at + 6 <= body.length; ) {
    const tag = view.getUint16(at, true);
    if (tag >> 6 === SHOW_FRAME) break;
    const isLong = (tag & LONG_TAG) === LONG_TAG;
    const length = isLong ? view.getUint32(at + 2, true) : tag & LONG_TAG;
    at += isLong ? 6 : 2;
    if (tag >> 6 === SET_BACKGROUND_COLOR) {
      const colour = Array.from(body.subarray(at, at + 3), (part) => part.toString(16).padStart(2, '0'));
      return { ...stage, background: `#${colour.join('')}` };
    }
    at += length;
  }
  return stage;
}

const SWF_HEADER_BYTES = 8;

/** The first bytes behind a movie's signature, version and length, unpacked if need be. */
async function readBodyStart(url) {
  const ENOUGH = 65536;
  const file = await (await fetch(url)).blob();
  let body = file.slice(SWF_HEADER_BYTES).stream();
  const signature = await file.slice(0, 3).text();
  if (signature === 'CWS') body = body.pipeThrough(new DecompressionStream('deflate'));
  else if (signature !== 'FWS') throw new Error('not a movie');

  const reader = body.getReader();
  const parts = [];
  for (let size = 0, part; size < ENOUGH && (part = (await reader.read()).value); size += part.length) parts.push(part);
  reader.cancel();
  return new Uint8Array(await new Blob(parts).arrayBuffer());
}

/** The loader movie with another stage size and frame rate, which only a movie's header can set. */
async function loaderFor(stage) {
  const loader = new Uint8Array(await (await fetch('loader.swf')).arrayBuffer());
  const rest = loader.subarray(SWF_HEADER_BYTES + readStage(loader.subarray(SWF_HEADER_BYTES)).sizeAndRate.length);
  const movie = new Uint8Array([...loader.subarray(0, SWF_HEADER_BYTES), ...stage.sizeAndRate, ...rest]);
  new DataView(movie.buffer).setUint32(4, movie.length, true);
  return movie;
}

function loadRuntime() {
  window.RufflePlayer = { config: { polyfills: false, publicPath: 'ruffle/' } };
  return new Promise((onload, onerror) => {
    document.head.append(Object.assign(document.createElement('script'), { src: 'ruffle/ruffle.js', onload, onerror }));
  });
}

/**
 * Holds the runtime's animation loop and its sound while a movie rests: suspended, it still asks for
 * every frame of the display and keeps its sound device playing silence, and each costs the page and
 * the player's window their share of a core.
 */
const restGate = {
  resting: false,
  held: [],
  sounds: [],
  ask: window.requestAnimationFrame.bind(window),

  install() {
    window.requestAnimationFrame = (callback) => {
      if (!this.resting) return this.ask(callback);
      this.held.push(callback);
      return 0;
    };
    const gate = this;
    window.AudioContext = class extends window.AudioContext {
      constructor(...options) {
        super(...options);
        gate.sounds.push(this);
      }
    };
  },

  rest() {
    this.resting = true;
    for (const sound of this.sounds) sound.suspend();
  },

  wake() {
    if (!this.resting) return;
    this.resting = false;
    for (const sound of this.sounds) sound.resume();
    for (const callback of this.held.splice(0)) this.ask(callback);
  },
};
restGate.install();
// A lesson takes no gamepad, and once a page has asked for one the browser polls for it all the time.
Object.defineProperty(navigator, 'getGamepads', { value: () => [] });

class MovieView {
  static REPORT_PERIOD_MS = 500;

  #box;
  #runtime = null;
  #timer = 0;
  #closed = false;
  #muted = false;
  #gain = 1;
  #frameCountReported = false;
  #frames = 0;
  #lastFrame = -1;
  // Stopped by a pause or a seek, rather than playing.
  #standing = false;

  constructor(box, url) {
    this.#box = box;
    talvin.watchGain((gain) => {
      this.#gain = gain;
      this.#applyVolume();
    });
    this.#open(url).catch(() => this.close());
  }

  async #open(url) {
    const [body] = await Promise.all([readBodyStart(url), loadRuntime()]);
    const stage = readStage(body);
    const data = await loaderFor(stage);
    if (this.#closed) return;

    const element = RufflePlayer.newest().createPlayer();
    this.#box.append(element);
    // A movie may have controls of its own, which a resting runtime would not answer.
    for (const input of ['pointerdown', 'pointermove', 'wheel', 'keydown'])
      element.addEventListener(input, () => this.#wakeForInput(), { capture: true, passive: true });
    // On a software display the runtime would cover the movie with advice when the mouse comes.
    element.shadowRoot.getElementById('hardware-acceleration-modal')?.remove();
    // The runtime rests while the movie stands still, and would cover it with a button of its own.
    element.shadowRoot.getElementById('play-button')?.remove();
    this.#runtime = element.ruffle();
    await this.#runtime.load({
      data,
      parameters: { movie: url },
      backgroundColor: stage.background,
      letterbox: 'on',
      autoplay: 'on',
      unmuteOverlay: 'hidden',
      splashScreen: false,
      // The only renderer that lets a movie read its own pictures back, as our own codec does.
      preferredRenderer: 'wgpu-webgl',
      // For the loader's callbacks. Calls out of a movie need eval, which the page's policy forbids.
      allowScriptAccess: true,
      openUrlMode: 'deny',
    });
    this.#applyVolume();
    this.#timer = setInterval(() => this.#report(), MovieView.REPORT_PERIOD_MS);
  }

  #call(name, ...parameters) {
    return this.#runtime?.callExternalInterface(name, ...parameters);
  }

  #report() {
    const FRAME_COUNT = 5;
    const CURRENT_FRAME = 6;
    // A resting movie stays where it was, and need not be woken to say so.
    if (this.#runtime?.suspended) return external.CB_CustomFunction(this.#lastFrame, CURRENT_FRAME);
    const frames = this.#call('totalFrames') | 0;
    if (frames <= 0) return;
    if (!this.#frameCountReported) external.CB_CustomFunction(frames, FRAME_COUNT);
    this.#frameCountReported = true;
    const frame = this.#call('currentFrame') | 0;
    external.CB_CustomFunction(frame, CURRENT_FRAME);
    this.#restIfStill(frames, frame);
  }

  /**
   * The runtime draws its stage at the movie's frame rate even while the timeline stands, which costs a
   * good part of a core; it rests from the second report that finds a stopped movie on the same frame,
   * so that a movie that decodes its pictures in a script has drawn the frame it was sent to.
   */
  #restIfStill(frames, frame) {
    const still = frame === this.#lastFrame;
    const atEnd = frames > 1 && frame === frames - 1;
    this.#frames = frames;
    this.#lastFrame = frame;
    if (!still || !(this.#standing || atEnd) || !this.#runtime?.isPlaying) return;
    this.#runtime.suspend();
    restGate.rest();
  }

  #wake() {
    restGate.wake();
    if (this.#runtime?.suspended) this.#runtime.resume();
  }

  /** It rests again once two reports have found it still. */
  #wakeForInput() {
    if (!this.#runtime?.suspended) return;
    this.#lastFrame = -1;
    this.#wake();
  }

  #applyVolume() {
    if (this.#runtime) this.#runtime.volume = this.#muted ? 0 : this.#gain;
  }

  /** At the end, from the beginning. */
  play() {
    this.#standing = false;
    this.#wake();
    if (this.#frames > 1 && (this.#call('currentFrame') | 0) === this.#frames - 1) this.#call('gotoFrame', 0);
    this.#call('playMovie');
  }

  pause() {
    this.#standing = true;
    this.#call('stopMovie');
  }

  seekFrame(frame) {
    this.#standing = true;
    // The last report may have found the movie on this frame before it was sent elsewhere since: a report
    // that compared with it would let the runtime rest before it has drawn the frame again.
    this.#lastFrame = -1;
    this.#wake();
    this.#call('gotoFrame', frame);
  }

  mute(muted) {
    this.#muted = muted;
    this.#applyVolume();
  }

  close() {
    restGate.wake();
    this.#closed = true;
    this.#runtime = null;
    clearInterval(this.#timer);
    this.#box.replaceChildren();
  }
}
