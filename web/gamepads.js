"use strict";
// Gamepads through the browser's Gamepad API, with the window's map, dead zone and
// repeat: the d-pad and the left stick are the keypad's arrows, A and Start the space
// bar, Y and B answer the closing box (Y yes, B no), Back is Escape; the Guide button
// belongs to the system. Only pads with the standard layout are read: on another the
// button numbers mean nothing. The page polls (the API has no button events).
class Gamepads {
  // XInput's advice for the left thumbstick, 7849 of 32767, as the window uses it.
  static deadZone = 7849 / 32767;
  // Standard layout button numbers and the key each stands for.
  static buttonKeys = new Map([
    [0, "space"], [1, "n"], [3, "y"], [8, "esc"], [9, "space"],
    [12, "up"], [13, "down"], [14, "left"], [15, "right"],
  ]);

  constructor(repeat) {
    this.repeat = repeat;    // the KeyRepeat the pads' keys go through
    this.down = new Map();   // "pad/control" -> key name, for every control held
  }

  // Looks at every pad: presses and releases since the last look go to the repeat.
  poll(now) {
    const pads = navigator.getGamepads ? navigator.getGamepads() : [];
    const seen = new Set();
    for (const pad of pads) {
      if (!pad || !pad.connected || pad.mapping !== "standard") continue;
      for (const [index, name] of Gamepads.buttonKeys) {
        const button = pad.buttons[index];
        this.set(`${pad.index}/b${index}`, name, Boolean(button && button.pressed), now, seen);
      }
      const across = this.lean(pad.axes[0]);
      const down = this.lean(pad.axes[1]);
      this.set(`${pad.index}/left`, "left", across < 0, now, seen);
      this.set(`${pad.index}/right`, "right", across > 0, now, seen);
      this.set(`${pad.index}/up`, "up", down < 0, now, seen);
      this.set(`${pad.index}/down`, "down", down > 0, now, seen);
    }
    // A pad pulled out lets go of everything it held.
    for (const [control, name] of this.down) {
      if (!seen.has(control)) this.release(control, name);
    }
  }

  lean(value) {
    if (!(Math.abs(value) >= Gamepads.deadZone)) return 0;
    return value < 0 ? -1 : 1;
  }

  set(control, name, pressed, now, seen) {
    if (pressed) {
      seen.add(control);
      if (!this.down.has(control)) {
        this.down.set(control, name);
        this.repeat.down(control, name, now);
      }
    } else if (this.down.has(control)) {
      this.release(control, name);
    }
  }

  release(control, name) {
    this.down.delete(control);
    this.repeat.up(control, name);
  }
}
