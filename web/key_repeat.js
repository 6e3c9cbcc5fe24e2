"use strict";
// A pad's keys repeat as the PC keyboard repeats a held key with its default typematic
// setting (half a second, then 10.9 a second), the same figures as the window's
// gamepad: the control pressed last repeats until it is released; releasing another
// one changes nothing. Time is whatever clock the page gives (milliseconds).
class KeyRepeat {
  static delayMs = 500;     // (1 + 1) x 250 ms
  static periodMs = 91.74;  // (8 + 3) x 2^1 x 4.17 ms

  constructor(press, onHeld = () => {}) {
    this.press = press;  // hands a key's name to the game, and whether it is a repeat
    this.onHeld = onHeld;  // a control is held: the page looks for its repeats
    this.held = null;    // the repeating control, { owner, name }
    this.next = 0;       // when its next repeat is due
  }

  // `owner` tells apart the fingers or gamepads holding the same key.
  down(owner, name, now) {
    this.press(name);
    this.held = { owner, name };
    this.next = now + KeyRepeat.delayMs;
    this.onHeld();
  }

  up(owner, name) {
    if (this.held && this.held.owner === owner && this.held.name === name) this.held = null;
  }

  // The repeat due by `now`: one however late the page looked, so that a stalled page
  // does not send a burst.
  poll(now) {
    if (!this.held || now < this.next) return;
    this.press(this.held.name, true);
    this.next += KeyRepeat.periodMs;
    if (this.next <= now) this.next = now + KeyRepeat.periodMs;
  }
}

// What a pad's keys are on the keyboard, as the page reports keys to the game: the
// arrows are the numeric keypad's (Num Lock off), which the game's steering traps take.
const kPadKeys = {
  up: { code: "Numpad8", key: "ArrowUp" },
  left: { code: "Numpad4", key: "ArrowLeft" },
  right: { code: "Numpad6", key: "ArrowRight" },
  down: { code: "Numpad2", key: "ArrowDown" },
  space: { code: "Space", key: " " },
  y: { code: "KeyY", key: "y" },
  n: { code: "KeyN", key: "n" },
  esc: { code: "Escape", key: "Escape" },
  pause: { code: "Pause", key: "Pause" },
};
