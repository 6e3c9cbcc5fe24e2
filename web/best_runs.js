"use strict";
// The page's best runs: the ten best runs played in this browser, each kept in the
// browser's storage with the session's demo up to its end. The game decides which runs
// rank and writes the list and the demos in the window's formats; this keeps them,
// shows the list (rank, score, distance, ending, date) and replays a run on its button.
// A run recorded by another version of the game is listed but cannot be replayed.
class BestRuns {
  static listKey = "lunar-hopper.best-runs";
  static demoKey = "lunar-hopper.best-run/";  // followed by the demo's name

  constructor(onReplay) {
    this.onReplay = onReplay;  // called with a demo file's text
    this.module = null;        // the game module, which reads the list
    this.section = document.getElementById("best-runs");
  }

  // The list in its file's format; "" when none is kept (or storage is refused).
  list() {
    try {
      return localStorage.getItem(BestRuns.listKey) || "";
    } catch {
      return "";
    }
  }

  hasDemo(name) {
    return this.demo(name) !== null;
  }

  demo(name) {
    try {
      return localStorage.getItem(BestRuns.demoKey + name);
    } catch {
      return null;
    }
  }

  // As the window keeps them: the new demo first, then the list, then the demo that
  // fell off the list goes; a list that cannot be written leaves the old one whole.
  keep(list, name, demo, dropped) {
    try {
      localStorage.setItem(BestRuns.demoKey + name, demo);
      try {
        localStorage.setItem(BestRuns.listKey, list);
      } catch (error) {
        localStorage.removeItem(BestRuns.demoKey + name);
        throw error;
      }
      if (dropped) localStorage.removeItem(BestRuns.demoKey + dropped);
    } catch (error) {
      console.warn("the best run is not kept:", error);
    }
    // The game is running: the list is read again once it has handed back control.
    setTimeout(() => this.show(), 0);
  }

  // Shows the list kept, read through the game module.
  show(module = this.module) {
    this.module = module;
    if (!module) return;
    // Called directly, not through ccall: the game may be waiting in one of its idle
    // points, and this call never waits.
    const runs = JSON.parse(module.UTF8ToString(module._lh_web_best_runs()));
    const body = this.section.querySelector("tbody");
    body.replaceChildren();
    this.section.querySelector("caption").textContent = runs === null
      ? "Best runs: the list kept in this browser is damaged."
      : "Best runs in this browser";
    (runs || []).forEach((run, index) => {
      const row = document.createElement("tr");
      const cells = [index + 1, run.score, run.distance, run.ending, run.date.replace("T", " ")];
      for (const value of cells) {
        const cell = document.createElement("td");
        cell.textContent = value;
        row.append(cell);
      }
      const action = document.createElement("td");
      if (run.replayable) {
        const button = document.createElement("button");
        button.type = "button";
        button.textContent = "Replay";
        button.addEventListener("click", () => this.replay(run));
        action.append(button);
      } else {
        action.textContent = `not replayable: recorded by game version ${run.version}`;
      }
      row.append(action);
      body.append(row);
    });
    this.section.hidden = runs !== null && runs.length === 0;
  }

  replay(run) {
    const text = this.demo(run.demo);
    if (text === null) {
      showFailure(`The demo of the best run of ${run.date.replace("T", " ")} is not kept.`);
      return;
    }
    this.onReplay(text);
  }
}
