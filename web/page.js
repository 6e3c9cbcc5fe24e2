"use strict";
// The page around the game module: the canvas the picture goes to, the keys (and the
// touch pad's and gamepads' keys), the window's focus and the tab's visibility, the
// speaker and the demo recorder, handed to the game's web back end as Module.page; then
// it runs the game, and again on "Play again" when it has ended. Opened as
// index.html?test-clock&start=HH:MM:SS, the clock moves only on a test's steps from a
// given time of day (window.lunarHopper has the calls); with ?arrows=keypad the arrow
// block steers as the keypad's arrows do; with ?scaling=crt the picture has the CRT look.
(() => {
  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById("screen");
  // The picture is drawn through an OffscreenCanvas where the browser has one: its
  // pictures go to the screen by themselves, so that a new one each tick does not have
  // the browser update and commit the whole page around it, which costs more than the
  // game's own tick. The canvas element stays in the page and is scaled as before.
  const context = typeof OffscreenCanvasRenderingContext2D === "function" &&
                  canvas.transferControlToOffscreen
                      ? canvas.transferControlToOffscreen().getContext("2d")
                      : canvas.getContext("2d");
  let picture = null;  // an ImageData over the game's own picture bytes, made once
  const notice = document.getElementById("notice");
  const soundHint = document.getElementById("sound-hint");
  const noticeText = document.getElementById("notice-text");
  const playAgain = document.getElementById("play-again");
  const display = document.getElementById("display");
  // The CRT look (?scaling=crt, as the window's --scaling crt): a dark gap beneath each
  // of the raster's 200 rows, where the canvas has at least two device pixels to a
  // raster row; below that the picture stays sharp. A mask over the canvas, so the
  // picture itself is drawn as always.
  const crtLook = params.get("scaling") === "crt";
  function updateCrtLook() {
    const devicePixelRows = canvas.getBoundingClientRect().height * devicePixelRatio;
    canvas.classList.toggle("crt", crtLook && devicePixelRows >= 2 * 200);
  }
  if (crtLook) {
    addEventListener("resize", updateCrtLook);
    document.addEventListener("fullscreenchange", updateCrtLook);
    updateCrtLook();
  }
  const muteButton = document.getElementById("mute");
  const speaker = new Speaker(48000, () => { soundHint.hidden = true; }, (why) => {
    soundHint.hidden = true;
    showFailure(`No sound: ${why}. The game plays on without it.`);
  });
  let muted = false;

  const events = [];   // happenings not yet taken by the game
  let keysWaiting = 0;  // the key events among them
  // Far more than the game takes in a tick (the PC's type-ahead buffer holds 15): keys
  // beyond these are dropped, so a burst costs no more than the game can use.
  const kMostKeysWaiting = 64;
  let wakeUp = null;   // resolves the game's wait
  let wakeTimer = 0;   // ends it at its deadline
  const shifts = { ShiftLeft: false, ShiftRight: false };  // which Shift keys are down
  const state = { paused: false, ended: null, waitingAt: null, stepWaiters: [], replaying: false };
  const kTickMs = 1000 * 65536 / 1193182;  // the PC timer's tick

  // The pads' clock: real time, or on the test clock the game clock's, so that a held
  // key repeats at ticks a test can know.
  const padNow = () => params.has("test-clock") ? state.waitingAt * kTickMs
                                                : performance.now();
  const keyRepeat = new KeyRepeat((name, repeat = false) =>
    arrive({ kind: "key", repeat, ...kPadKeys[name] }), () => watchPads());
  const touchPad = new TouchPad(keyRepeat, padNow);
  const gamepads = new Gamepads(keyRepeat);
  // The Gamepad API is left alone until a pad has connected: once a page asks for the
  // pads or listens for one, the browser polls the system's pads on a thread of its own
  // for as long as the page is open, which in flight costs more than the game's
  // picture. So the page listens for a pad only while a player may be reaching for
  // one: from a session's start until its first key from the keyboard or the touch
  // pad, while paused, and once the game has ended; not in a replay. A pad that
  // connected is looked at from then on.
  let padConnected = false;
  function lookForPads(on) {
    if (on && !padConnected) {
      addEventListener("gamepadconnected", onPadConnected);
    } else {
      removeEventListener("gamepadconnected", onPadConnected);
    }
  }
  function onPadConnected() {
    padConnected = true;
    lookForPads(false);
    watchPads();
  }
  function pollPads() {
    if (padConnected) gamepads.poll(padNow());
    keyRepeat.poll(padNow());
  }
  // On the browser's clock the pads are looked at every animation frame, but only while
  // there is something to see: a gamepad connected, or a pad's key held (its repeat).
  // A frame loop with nothing to do would have the browser draw a frame at every
  // display refresh, paused or not, which costs more than all the game's own ticks.
  let padFrame = 0;
  const anyGamepad = () => padConnected &&
    Array.from(navigator.getGamepads ? navigator.getGamepads() : []).some((pad) => pad && pad.connected);
  function watchPads() {
    if (params.has("test-clock") || padFrame) return;
    if (keyRepeat.held === null && gamepads.down.size === 0 && !anyGamepad()) return;
    padFrame = requestAnimationFrame(() => {
      padFrame = 0;
      pollPads();
      watchPads();
    });
  }
  watchPads();
  const demos = new Demos((text) => restart(text));
  const bestRuns = new BestRuns((text) => restart(text));

  function arrive(event) {
    if (state.ended !== null) return;  // no game takes them any more
    if (event.kind === "key") {
      lookForPads(false);  // the player plays on the keyboard or the touch pad
      if (keysWaiting >= kMostKeysWaiting) return;
      ++keysWaiting;
    }
    events.push(event);
    if (wakeUp) {
      const resolve = wakeUp;
      wakeUp = null;
      clearTimeout(wakeTimer);
      resolve();
    }
  }

  // ?start=HH:MM:SS[.cc] as milliseconds since midnight; null when it is not a time
  // of day (99:99:99), which the page refuses as the simulator does.
  function givenStartMilliseconds(text) {
    const start = /^(\d\d):(\d\d):(\d\d)(?:\.(\d\d))?$/.exec(text);
    if (!start) return null;
    const [h, m, s, c] = start.slice(1).map((part) => Number(part || 0));
    if (h > 23 || m > 59 || s > 59) return null;
    return ((h * 60 + m) * 60 + s) * 1000 + c * 10;
  }
  const givenStart = params.has("start") ? givenStartMilliseconds(params.get("start")) : null;

  // The given start, or the local time of day now.
  function startOfDayMilliseconds() {
    if (givenStart !== null) return givenStart;
    const now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
           now.getMilliseconds();
  }

  function showNotice(text, offerPlayAgain = false) {
    noticeText.textContent = text;
    notice.hidden = text === "";
    playAgain.hidden = !offerPlayAgain;
  }

  const page = {
    testClock: params.has("test-clock"),
    arrowsAsKeypad: params.get("arrows") === "keypad",
    startOfDayMilliseconds,
    // The picture's RGBA bytes in the game's memory, which does not move: the canvas
    // takes them from there, without a copy of its own each tick.
    show(rgba) {
      if (!picture || picture.data.buffer !== rgba.buffer ||
          picture.data.byteOffset !== rgba.byteOffset) {
        picture = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.length),
                                320, 200);
      }
      context.putImageData(picture, 0, 0);
    },
    play(at, samples, now) {
      // Muted, the game's sound is silence to the speaker, which then may rest.
      speaker.play(at, muted ? samples.subarray(0, 0) : samples, now);
    },
    bestRuns,
    // The lines of the session's demo file, as the game writes them.
    record(lines) {
      if (!state.replaying) demos.record(lines);
    },
    demoRefused(reason) {
      showFailure(`This demo cannot be replayed: ${reason}`);
    },
    nextEvent() {
      const event = events.shift();
      if (event && event.kind === "key") --keysWaiting;
      return event;
    },
    wait(milliseconds) {
      return new Promise((resolve) => {
        if (events.length > 0) {
          resolve();
          return;
        }
        wakeUp = resolve;
        if (Number.isFinite(milliseconds)) {
          // A timer's delay is whole milliseconds, the fraction dropped: rounded up, it
          // ends at or after the deadline. Rounded down it ends just before it, and the
          // game's second wait, for the fraction, takes the browser's least delay for a
          // timer set from a timer (4 ms) and a wake-up of its own.
          wakeTimer = setTimeout(() => {
            if (wakeUp !== resolve) return;
            wakeUp = null;
            resolve();
          }, Math.ceil(milliseconds));
        }
      });
    },
    pausedChanged(paused) {
      state.paused = paused;
      lookForPads(paused);
      speaker.silence();
      speaker.hold(paused);
      document.title = paused ? "Lunar Hopper (paused)" : "Lunar Hopper";
      showNotice(paused ? "Paused: press a key to go on" : "");
    },
    waitingForSteps(tick) {
      state.waitingAt = tick;
      pollPads();
      for (const resolve of state.stepWaiters.splice(0)) resolve(tick);
    },
    ended(status) {
      state.ended = status;
      lookForPads(true);
      demos.save();  // the session's end line is kept at once
      events.length = 0;  // what came meanwhile goes nowhere
      keysWaiting = 0;
      speaker.silence();
      speaker.hold(true);
      for (const resolve of state.stepWaiters.splice(0)) resolve(null);
      if (document.fullscreenElement) document.exitFullscreen();
      showNotice(state.replaying ? "The replay has ended." : "The game has ended.", true);
      playAgain.focus();
    },
  };

  // Starts the game anew, without a reload: a new session, or the replay of a demo.
  // A game still running is asked to quit first, and the new one starts once it has.
  let module = null;
  let running = null;  // the promise of the game that runs, if one does
  function run(demo) {
    state.ended = null;
    state.paused = false;
    state.waitingAt = null;
    state.replaying = demo !== "";
    lookForPads(!state.replaying);
    events.length = 0;
    keysWaiting = 0;
    showNotice("");
    speaker.hold(false);
    if (!state.replaying) demos.startSession();
    running = module.ccall("lh_web_run", "number", ["string"], [demo], { async: true })
      .finally(() => { running = null; });
  }
  function restart(demo = "") {
    if (!module) return;
    if (!running) {
      run(demo);
      return;
    }
    const previous = running;
    arrive({ kind: "quit" });
    previous.then(() => run(demo));
  }
  playAgain.addEventListener("click", () => restart());

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (display.requestFullscreen) {
      display.requestFullscreen().catch(() => {});
    }
  }

  let leftFullscreenAt = -Infinity;  // when full screen last ended
  const kSamePressMs = 100;  // an Escape this soon after is the one that ended it
  document.addEventListener("fullscreenchange", () => {
    if (!document.fullscreenElement) leftFullscreenAt = performance.now();
  });

  window.addEventListener("keydown", (event) => {
    speaker.start();  // a key press lets the page start its sound
    // Escape in full screen is the browser's: it leaves full screen and nothing else.
    // Some browsers leave before the key reaches the page, so an Escape just after
    // counts as the same press.
    if (event.code === "Escape" &&
        (document.fullscreenElement || performance.now() - leftFullscreenAt < kSamePressMs)) {
      event.preventDefault();
      if (document.fullscreenElement) document.exitFullscreen();
      return;
    }
    if (state.ended !== null) {
      if (event.code === "Enter" || event.code === "NumpadEnter") restart();
      return;
    }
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
      repeat: event.repeat,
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
  // Leaving the window pauses, as hiding the tab does.
  window.addEventListener("blur", () => {
    shifts.ShiftLeft = shifts.ShiftRight = false;
    arrive({ kind: "hidden" });
  });
  // A press lets the page start its sound: a mouse's at once, a touch's as the finger
  // lifts (what browsers count as the user's gesture).
  for (const type of ["pointerdown", "pointerup", "touchend"]) {
    window.addEventListener(type, () => speaker.start());
  }
  muteButton.addEventListener("click", () => {
    muted = !muted;
    if (muted) speaker.silence();
    muteButton.textContent = muted ? "Sound on" : "Mute";
    muteButton.setAttribute("aria-pressed", String(muted));
  });
  document.addEventListener("visibilitychange", () => {
    arrive({ kind: document.hidden ? "hidden" : "shown" });
  });
  document.getElementById("fullscreen").addEventListener("click", toggleFullscreen);

  // What tests and benchmarks ask of the running page.
  const lunarHopper = {
    state,
    speaker,
    touchPad,
    demos,
    restart,
    pollPads,  // looks at the gamepads and the held key at once, not at the next tick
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
    // The canvas's own pixels, RGBA, as drawn (its element cannot be read once its
    // drawing has moved to an OffscreenCanvas).
    canvasPixels: () => context.getImageData(0, 0, canvas.width, canvas.height).data,
    ticks: () => module ? module._lh_web_ticks() : -1,
    eventsWaiting: () => events.length,
    // Test clock: lets the clock move on by n ticks; resolves with the tick at which
    // the game waits again (null if it ended).
    step(n) {
      if (state.ended !== null) return Promise.resolve(null);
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

  if (params.has("start") && givenStart === null) {
    showFailure(`The address's start=${params.get("start")} is not a time of day: ` +
                "HH:MM:SS or HH:MM:SS.cc, from 00:00:00 to 23:59:59.99.", { fatal: true });
    return;
  }
  if (typeof WebAssembly !== "object") {
    showFailure("This browser cannot run WebAssembly, which the game needs: " +
                "try a current Firefox, Chromium or Safari.", { fatal: true });
    return;
  }
  if (typeof createLunarHopper !== "function") {
    showFailure("The game's script lunar-hopper.js could not be loaded: reload the page.",
                { fatal: true });
    return;
  }
  createLunarHopper({ page })
    .then((instance) => {
      module = instance;
      bestRuns.show(module);
      run("");
    })
    .catch((error) => {
      console.error(error);
      showFailure("The game could not start: " + error, { fatal: true });
    });
})();
