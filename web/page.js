// The page around the program, started by boot.js: it fits the program's window to the screen
// (fit.js), takes the user's keys, buttons, touch and pens (input.js) and loads the program
// (loading.js), whose state state.js keeps and shows; it shows the first slide and the caption
// from its first paint. Here: what the page does once the program runs.
import { fitToScreen, showCaptionText } from "./fit.js";
import { takeInput } from "./input.js";
import { keepForOffline, startLoading } from "./loading.js";
import { offerFocus, pageState, setPageState } from "./state.js";

const canvas = document.getElementById("canvas");

// The program runs: its caption shows, the picture takes the keys where the page may give it the
// focus, and the site is kept for the next visit.
function programRuns(caption) {
  showCaptionText(caption);
  if (pageState() !== "starting") return;
  setPageState("running");
  offerFocus(canvas);
  keepForOffline();
}

fitToScreen();
takeInput();
startLoading(programRuns);
