// The page around the program: it fits the program's window to the screen (fit.js), takes the
// user's keys, buttons, touch and pens (input.js) and loads the program, saying how much has come
// and when it has ended or failed (loading.js); it shows the first slide and the caption from its
// first paint. Here: the bridge the program calls (app/web/desktop_web.cpp).
import { fitToScreen, showCaptionText } from "./fit.js";
import { takeInput } from "./input.js";
import { keepForOffline, showNotice, startLoading } from "./loading.js";

const canvas = document.getElementById("canvas");
const progress = document.getElementById("progress");

// Called by the program; its state ("starting", "running", "ended", "failed") is read by the page
// and by the tests.
window.vexloKidney = {
  state: "starting",
  showCaption(text) {
    showCaptionText(text);
    progress.hidden = true;
    canvas.focus();
    if (this.state === "starting") keepForOffline();
    this.state = "running";
  },
  showFailure(text) {
    this.state = "failed";
    showNotice(`Vexlo Kidney cannot run: ${text}`);
  },
};

fitToScreen();
takeInput();
startLoading();
