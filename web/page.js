"use strict";
// The page around the game module: the canvas the picture goes to, the keys, the tab's
// visibility and the speaker, handed to the game's web back end as Module.page; then
// it runs the game. Opened as index.html?test-clock&start=HH:MM:SS, the clock moves
// only on a test's steps from a given time of day (window.lunarHopper has the calls);
// with ?arrows=keypad the arrow block steers as the keypad's arrows do.
(() => {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  const context = canvas.getContext("2d");
  const picture = context.createImageData(320, 200);
  const notice = document.getElementById("notice");
  const soundHint = document.getElementById("sound-hint");
  const display = document.getElementById("display");
  const speaker = new Speaker(48000, () => { soundHint.hidden = true; });

  const events = [];   // happenings not yet taken by the game
  let wakeUp = null;   // resolves the game's wait
  let wakeTimer = 0;   // ends it at its deadline
  const shifts = { ShiftLeft: false, ShiftRight: false };  // which Shift keys are down
  const state = { paused: false, ended: null, waitingAt: null, stepWaiters: [] };

  function arrive(event) {
    events.push(event);
    if (wakeUp) {
      const resolve = wakeUp;
      wakeUp = null;
      clearTimeout(wakeTimer);
      resolve();
    }
  }

  // HH:MM:SS[.cc] as milliseconds since midnight, or the local time of day now.
  function startOfDayMilliseconds() {
    const start = /^(\d\d):(\d\d):(\d\d)(?:\.(\d\d))?$/.exec(params.get("start") || "");
    if (start) {
      const [h, m, s, c] = start.slice(1).map((part) => Number(part || 0));
      return ((h * 60 + m) * 60 + s) * 1000 + c * 10;
    }
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  }

  function showNotice(text) {
    notice.textContent = text;
    notice.hidden = text === "";
  }

  const page = {
    testClock: params.has("test-clock"),
    arrowsAsKeypad: params.get("arrows") === "keypad",
    startOfDayMilliseconds,
    show(rgba) {
      picture.data.set(rgba);
      context.putImageData(picture, 0, 0);
    },
    play(at, samples, now) {
      speaker.play(at, samples, now);
    },
    nextEvent() {
      return events.shift();
    },
    wait(milliseconds) {
      return new Promise((resolve) => {
        if (events.length > 0) {
          resolve();
          return;
        }
        wakeUp = resolve;
        if (Number.isFinite(milliseconds)) {
          wakeTimer = setTimeout(() => {
            if (wakeUp !== resolve) return;
            wakeUp = null;
            resolve();
          }, milliseconds);
        }
      });
    },
    pausedChanged(paused) {
      state.paused = paused;
      speaker.silence();
      speaker.hold(paused);
      document.title = paused ? "Lunar Hopper (paused)" : "Lunar Hopper";
      showNotice(paused ? "Paused: press a key to go on" : "");
    },
    waitingForSteps(tick) {
      state.waitingAt = tick;
      for (const resolve of state.stepWaiters.splice(0)) resolve(tick);
    },
    ended(status) {
      state.ended = status;
      speaker.silence();
      speaker.hold(true);
      for (const resolve of state.stepWaiters.splice(0)) resolve(null);
      if (document.fullscreenElement) document.exitFullscreen();
      showNotice("The game has ended. Reload the page to play again.");
    },
  };

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (display.requestFullscreen) {
      display.requestFullscreen().catch(() => {});
    }
  }

  window.addEventListener("keydown", (event) => {
    speaker.start();  // a key press lets the page start its sound
    if (event.code in shifts) shifts[event.code] = true;
    const fullscreenKey = event.code === "F11" ||
        (event.altKey && (event.code === "Enter" || event.code === "NumpadEnter"));
    if (fullscreenKey) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    // The game's keys stay in the game (arrows and space would scroll the page);
    // the browser keeps its own shortcuts.
    if (!event.ctrlKey && !event.metaKey) event.preventDefault();
    const shifted = event.shiftKey;
    arrive({
      kind: "key",
      code: event.code,
      key: event.key,
      shiftLeft: shifted && (shifts.ShiftLeft || !shifts.ShiftRight),
      shiftRight: shifted && shifts.ShiftRight,
      ctrl: event.ctrlKey,
      alt: event.altKey,
      numLock: event.getModifierState("NumLock"),
      capsLock: event.getModifierState("CapsLock"),
    });
  });
  window.addEventListener("keyup", (event) => {
    if (event.code in shifts) shifts[event.code] = false;
  });
  window.addEventListener("blur", () => {
    shifts.ShiftLeft = shifts.ShiftRight = false;
  });
  window.addEventListener("pointerdown", () => speaker.start());
  document.addEventListener("visibilitychange", () => {
    arrive({ kind: document.hidden ? "hidden" : "shown" });
  });
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);

  // What tests and benchmarks ask of the running page.
  const lunarHopper = {
    state,
    speaker,
    // The screen's cells as the game reads them back: 25 lines of 40 characters.
    screenText() {
      if (!module) return "";
      const cells = module.HEAPU32.subarray(module._lh_web_screen_cells() >> 2);
      let text = "";
      for (let row = 0; row < 25; ++row) {
        for (let column = 0; column < 40; ++column) {
          text += String.fromCodePoint(cells[row * 40 + column]);
        }
        text += "\n";
      }
      return text;
    },
    ticks: () => module ? module._lh_web_ticks() : -1,
    // Test clock: lets the clock move on by n ticks; resolves with the tick at which
    // the game waits again (null if it ended).
    step(n) {
      state.waitingAt = null;
      const done = new Promise((resolve) => state.stepWaiters.push(resolve));
      arrive({ kind: "steps", steps: n });
      return done;
    },
    // Resolves once the game waits on the test clock.
    waiting() {
      if (state.waitingAt !== null || state.ended !== null) {
        return Promise.resolve(state.waitingAt);
      }
      return new Promise((resolve) => state.stepWaiters.push(resolve));
    },
  };
  window.lunarHopper = lunarHopper;

  let module = null;
  createLunarHopper({ page })
    .then((instance) => {
      module = instance;
      return instance.ccall("lh_web_run", "number", [], [], { async: true });
    })
    .catch((error) => {
      console.error(error);
      showNotice("The game could not start: " + error);
    });
})();
