// The page's one state, with its one owner: "starting" (the program on its way), "running",
// "ended" or "failed". It is written on the window's element (data-state), where the page's
// scripts and the tests read it, and shown: the loading line while starting, the notice with
// Start again once the program has ended or failed.
const root = document.getElementById("window");
const progress = document.getElementById("progress");
const notice = document.getElementById("notice");
const again = document.getElementById("again");

// Framed in another page, this page takes the focus only when the user gives it (a click, a tap,
// Tab): the page around it keeps its keyboard. As the page of its own tab, it may offer it.
const framed = window.self !== window.top;

// Gives `element` the focus where the page may take it unasked: as a tab's own page, or where the
// user has already put the focus in the frame.
export function offerFocus(element) {
  if (!framed || document.hasFocus()) element.focus({ preventScroll: true });
}

export const pageState = () => root.dataset.state;

// Moves the page on to `next`. "ended" and "failed" show `text` over the last picture, with the
// button that starts the page again; a page that has ended or failed stays so.
export function setPageState(next, text = "") {
  const now = pageState();
  if (now === "ended" || now === "failed") return;
  root.dataset.state = next;
  progress.hidden = next !== "starting";
  if (next !== "ended" && next !== "failed") return;
  document.getElementById("notice-text").textContent = text;
  notice.hidden = false;
  offerFocus(again);
}
