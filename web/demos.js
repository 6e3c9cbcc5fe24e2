"use strict";
// The page's demos: every session is recorded by the game as the lines of a demo file
// (the window's format), kept here as it grows and saved in the browser's storage, so
// that the last session survives a closed tab and can be downloaded; a demo file
// chosen or dropped on the page is handed back to be replayed.
class Demos {
  static storageKey = "lunar-hopper.last-session";
  // The browser's storage is slow to open and to write: the page waits this long after
  // a line before it saves, and saves at once when the session ends or the page goes.
  static saveDelayMs = 500;

  constructor(onReplay) {
    this.onReplay = onReplay;  // called with a demo file's text
    this.lines = [];           // the session being recorded
    this.saveTimer = 0;        // a save is due
    this.download = document.getElementById("download-demo");
    // Whether there is a last session to download: asked once the game has started.
    setTimeout(() => { if (this.last() !== null) this.download.disabled = false; },
               Demos.saveDelayMs);
    window.addEventListener("pagehide", () => this.save());
    this.download.addEventListener("click", () => this.downloadLast());
    const chooser = document.getElementById("replay-file");
    chooser.addEventListener("change", () => {
      if (chooser.files.length > 0) this.replayFile(chooser.files[0]);
      chooser.value = "";
    });
    window.addEventListener("dragover", (event) => event.preventDefault());
    window.addEventListener("drop", (event) => {
      event.preventDefault();
      const file = event.dataTransfer && event.dataTransfer.files[0];
      if (file) this.replayFile(file);
    });
  }

  // The recording's lines as the game writes them: a new session starts with its
  // header, the session is saved as it goes (a tab closed mid-run keeps what was
  // played; such a demo lacks its end line and is refused on replay, never misread).
  startSession() {
    this.lines = [];
  }
  record(lines) {
    this.lines.push(lines);
    if (!this.saveTimer) this.saveTimer = setTimeout(() => this.save(), Demos.saveDelayMs);
  }

  save() {
    clearTimeout(this.saveTimer);
    this.saveTimer = 0;
    if (this.lines.length === 0) return;
    try {
      localStorage.setItem(Demos.storageKey, this.lines.join(""));
      this.download.disabled = false;
    } catch (error) {
      console.warn("the last session is not kept:", error);
    }
  }

  last() {
    try {
      return localStorage.getItem(Demos.storageKey);
    } catch {
      return null;  // storage refused (a file:// page in some browsers, private modes)
    }
  }

  downloadLast() {
    this.save();
    const text = this.last();
    if (text === null) return;
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([text], { type: "text/plain" }));
    link.download = "last-session.demo";
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  replayFile(file) {
    file.text().then((text) => this.onReplay(text),
                     (error) => showFailure(`The demo ${file.name} could not be read: ${error}`));
  }
}
