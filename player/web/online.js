// The online page: a strip beside local files, and the whole view for programmes and the help.
'use strict';

const PageCode = { READY: 3, FULL_SCREEN: 4 };

function full(flag) {
  if (flag) external.CB_CustomFunction('', PageCode.FULL_SCREEN);
}

/** The help is what the page shows when it has the whole view and plays nothing. */
function Help() {
  stop();
}

/** `address` is host:port/application. */
function startplay(address) {
  show((stage) => new VideoView(stage, { file: `rtmp://${address}/local` }));
}

function openswf(address) {
  show((stage) => new VideoView(stage, readPlayerAddress(address)));
}

external.CB_CustomFunction('', PageCode.READY);
