// The functions that the player calls in both of its pages, for the view that fills the page's stage.
'use strict';

let view = null;

/** `makeView` gets the stage, which is visible by then. */
function show(makeView) {
  stop();
  document.body.classList.add('showing');
  view = makeView(document.getElementById('stage'));
}

function stop() {
  view?.close();
  view = null;
  document.body.classList.remove('showing');
}

function play() {
  view?.play();
}

function pause() {
  view?.pause();
}

function mute(flag) {
  view?.mute(Boolean(flag));
}
