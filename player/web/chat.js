// The strip of the online page: the chat of a live programme, and its screenshot button.
'use strict';

class Chat {
  static MOST_LINES = 500;

  #lines = document.querySelector('.chat ol');
  #form = document.querySelector('.chat form');

  constructor({ onSend, onScreenshot }) {
    const { line, screenshot } = this.#form.elements;
    this.#form.onsubmit = (event) => {
      event.preventDefault();
      if (line.value.trim()) onSend(line.value.trim());
      line.value = '';
    };
    screenshot.onclick = onScreenshot;
  }

  /** Only a live programme has a chat. */
  enable(enabled) {
    this.#form.querySelector('fieldset').disabled = !enabled;
  }

  /** `text` is three lines: the sender, a number, and what was said; after a tab, a screenshot's name. */
  add(text) {
    const [, sender = '', said = text] = text.match(/^([^\n]*)\n[^\n]*\n(.*)$/s) ?? [];
    const lines = this.#lines;
    const following = lines.scrollHeight - lines.scrollTop - lines.clientHeight < 1;

    // Strangers write all of it, so it only ever becomes text content.
    const item = addElement(lines, 'li', { className: said.startsWith('\t') ? 'screenshot' : '' });
    addElement(item, 'cite', { textContent: sender });
    addElement(item, 'p', { textContent: said.trim() });

    if (lines.children.length > Chat.MOST_LINES) lines.firstChild.remove();
    if (following) lines.scrollTop = lines.scrollHeight;
  }
}
