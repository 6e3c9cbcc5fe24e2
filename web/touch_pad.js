"use strict";
// The on-screen pad of a touch screen: a d-pad of the keypad's arrows and the buttons
// Space, Y, N, Pause and Escape, shown beside or below the picture once the page knows
// it runs on a touch screen (a coarse pointer, or the first touch). Every finger is
// its own: one steers while another holds a button. A held key repeats as on the
// keyboard; Pause does not (its repeat would resume the game at once), and Escape
// needs a long press, so that a stray tap never ends the game.
class TouchPad {
  static escapeHoldMs = 800;  // long enough not to be a tap, short enough to mean it

  constructor(repeat, now) {
    this.repeat = repeat;  // the KeyRepeat the pad's keys go through
    this.now = now;        // the page's clock for the repeat, in milliseconds
    this.fingers = new Map();  // pointerId -> { button, name, timer }
    this.shown = false;
    for (const button of document.querySelectorAll(".pad button")) this.wire(button);
    const coarse = window.matchMedia && window.matchMedia("(pointer: coarse)");
    if (coarse && coarse.matches) this.show();
    window.addEventListener("touchstart", () => this.show(), { passive: true, once: true });
  }

  show() {
    if (this.shown) return;
    this.shown = true;
    document.body.classList.add("touch");
    for (const pad of document.querySelectorAll(".pad")) pad.hidden = false;
  }

  wire(button) {
    const name = button.dataset.key;
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      button.setPointerCapture?.(event.pointerId);
      this.press(event.pointerId, button, name);
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
      button.addEventListener(type, (event) => this.release(event.pointerId));
    }
    button.addEventListener("contextmenu", (event) => event.preventDefault());
  }

  press(finger, button, name) {
    this.release(finger);
    button.classList.add("held");
    const held = { button, name, timer: 0 };
    this.fingers.set(finger, held);
    if (button.dataset.hold === "long") {
      held.timer = setTimeout(() => {
        held.timer = 0;
        this.repeat.press(name);
        button.classList.remove("held");
      }, TouchPad.escapeHoldMs);
    } else if (name === "pause") {
      this.repeat.press(name);
    } else {
      this.repeat.down(`touch${finger}`, name, this.now());
    }
  }

  release(finger) {
    const held = this.fingers.get(finger);
    if (!held) return;
    this.fingers.delete(finger);
    held.button.classList.remove("held");
    if (held.timer) clearTimeout(held.timer);
    this.repeat.up(`touch${finger}`, held.name);
  }
}
