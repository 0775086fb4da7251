// The local page. Its query says what it shows: ?s= a movie, ?f= the FLV player, ?w= any other file.
'use strict';

function full() {}

function seekframe(frame) {
  view?.seekFrame?.(frame);
}

{
  const STARTED = 0;
  const kind = location.search.slice(0, 3);
  const target = location.search.slice(3);

  if (kind === '?s=') {
    show((stage) => new MovieView(stage, new URL(target, location).href));
  } else if (kind === '?f=') {
    const asked = readPlayerAddress(target);
    show((stage) => new VideoView(stage, { ...asked, file: decodeURIComponent(asked.file) }));
  } else if (kind === '?w=') {
    show((stage) => new VideoView(stage, { file: decodeURIComponent(target), showBar: true }));
  } else {
    external.CB_CustomFunction('', STARTED);
  }
}
