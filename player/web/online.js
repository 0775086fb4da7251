// The online page: a strip beside local files, and the whole view for programmes and the help.
'use strict';

const PageCode = { CHAT_LINE: 2, READY: 3, FULL_SCREEN: 4, SCREENSHOT: 9 };

const chat = new Chat({
  onSend: (line) => external.CB_CustomFunction(line, PageCode.CHAT_LINE),
  onScreenshot: () => external.CB_CustomFunction('', PageCode.SCREENSHOT),
});
talvin.surface.watchText((text) => chat.add(text));

/** A live programme goes on during a pause, so playing joins it anew. */
class LiveView extends VideoView {
  #address;
  #paused = false;
  #muted = false;

  constructor(box, address) {
    super(box, { file: address, autoStart: false });
    this.#address = address;
    this.play();
    chat.enable(true);
  }

  play() {
    if (this.#paused) {
      talvin.surface.open(this.#address);
      this.mute(this.#muted);
    }
    this.#paused = false;
    super.play();
  }

  pause() {
    this.#paused = true;
    super.pause();
  }

  mute(muted) {
    this.#muted = muted;
    super.mute(muted);
  }

  close() {
    chat.enable(false);
    super.close();
  }
}

function full(flag) {
  if (flag) external.CB_CustomFunction('', PageCode.FULL_SCREEN);
}

// The player does not say when full screen begins, but it shows in the page's size.
onresize = () => document.body.classList.toggle('full', innerHeight >= screen.height);

/** The help is what the page shows when it has the whole view and plays nothing. */
function Help() {
  stop();
}

/** `address` is host:port/application. */
function startplay(address) {
  show((stage) => new LiveView(stage, `rtmp://${address}/local`));
}

function openswf(address) {
  show((stage) => new VideoView(stage, readPlayerAddress(address)));
}

external.CB_CustomFunction('', PageCode.READY);
