// Fitting the window to the screen: the picture gets the largest whole number of device pixels a
// picture pixel that fits the page with the caption above and the keys below, placed on whole
// device pixels (or, where not even one fits, the largest smooth downscale), the caption whole;
// fitted again whenever the page's size or its device pixel ratio changes.
const root = document.getElementById("window");
const caption = document.getElementById("caption");
const surface = document.getElementById("surface");
const keys = document.getElementById("keys");
const [clientWidthPx, clientHeightPx] = root.dataset.clientPx.split(" ").map(Number);
surface.style.width = `${clientWidthPx}px`;
surface.style.height = `${clientHeightPx}px`;

// Caption font sizes, CSS pixels: its own (page.css's, read before any fit sets one), and the
// smallest it shrinks to where the usage line would not fit in one line otherwise.
const kCaptionFontPx = parseFloat(getComputedStyle(caption).fontSize);
const kSmallestCaptionFontPx = 9;

// The caption's height at `widthCss`, rounded up to whole device pixels, with its font shrunk
// so that neither the title nor the usage line is cut.
function captionHeightAt(widthCss, ratio) {
  caption.style.width = `${widthCss}px`;
  caption.style.height = "";
  caption.style.fontSize = `${kCaptionFontPx}px`;
  const padding = getComputedStyle(caption);
  const room = caption.clientWidth - parseFloat(padding.paddingLeft) - parseFloat(padding.paddingRight);
  const widest = Math.max(...[...caption.children].filter((span) => span.id !== "gap")
    .map((span) => span.getBoundingClientRect().width));
  if (widest > room) {
    const shrunk = Math.max(kSmallestCaptionFontPx, Math.floor((kCaptionFontPx * room * 10) / widest) / 10);
    caption.style.fontSize = `${shrunk}px`;
  }
  return Math.ceil(caption.getBoundingClientRect().height * ratio - 0.01) / ratio;
}

// The window's size on screen: the largest whole number of device pixels a picture pixel that
// fits the page with the caption above and the keys below; where not even one fits, the
// largest smooth downscale that does. Its place: centred, on whole device pixels, so that
// every picture pixel covers whole device pixels.
function fit() {
  const ratio = window.devicePixelRatio || 1;
  const viewWidth = document.documentElement.clientWidth;
  const viewHeight = document.documentElement.clientHeight;
  const keysHeight = keys.getBoundingClientRect().height;
  let scale = Math.floor((viewWidth * ratio) / clientWidthPx);
  let captionHeight = 0;
  for (; scale >= 1; --scale) {
    captionHeight = captionHeightAt((clientWidthPx * scale) / ratio, ratio);
    if ((clientHeightPx * scale) / ratio + captionHeight + keysHeight <= viewHeight) break;
  }
  let widthPx = clientWidthPx * scale;
  let heightPx = clientHeightPx * scale;
  if (scale < 1) {
    // Narrower means a taller caption: settle the downscale in a few rounds.
    let factor = Math.min(1, (viewWidth * ratio) / clientWidthPx);
    for (let round = 0; round < 3; ++round) {
      captionHeight = captionHeightAt(Math.floor(clientWidthPx * factor) / ratio, ratio);
      factor = Math.min(factor, ((viewHeight - captionHeight - keysHeight) * ratio) / clientHeightPx);
    }
    factor = Math.max(factor, 0.05);
    widthPx = Math.floor(clientWidthPx * factor);
    heightPx = Math.floor(clientHeightPx * factor);
    captionHeight = captionHeightAt(widthPx / ratio, ratio);
  }
  const captionPx = Math.round(captionHeight * ratio);
  const leftPx = Math.max(0, Math.round((viewWidth * ratio - widthPx) / 2));
  const topPx = Math.max(0, Math.round((viewHeight * ratio - captionPx - keysHeight * ratio - heightPx) / 2));
  // The page's boxes take the window's place and size as near as layout goes: to 1/64 of a
  // CSS pixel, which at a ratio such as 1.5 falls between device pixels (229 / 1.5 =
  // 152.666...), so that the picture's edge rows would blend with what lies beside them. The
  // picture itself is put in place by a transform, which is exact.
  caption.style.height = `${captionPx / ratio}px`;
  root.style.setProperty("--picture-width", `${widthPx / ratio}px`);
  root.style.setProperty("--picture-height", `${heightPx / ratio}px`);
  root.style.left = `${leftPx / ratio}px`;
  root.style.top = `${topPx / ratio}px`;
  surface.style.transform =
    `translate(${leftPx / ratio}px, ${(topPx + captionPx) / ratio}px) ` +
    `scale(${widthPx / clientWidthPx / ratio}, ${heightPx / clientHeightPx / ratio})`;
  root.classList.toggle("smooth", scale < 1);
  root.classList.add("fitted");
  // What it was fitted to, for whoever waits for a fit (the tests).
  root.dataset.fittedTo = `${viewWidth} ${viewHeight} ${ratio}`;
}

// Fits, then again while the page's size changes with it: where the window was too large for
// a shrunk page, the page had scroll bars, which go once it fits, with no event to say so.
function fitSettled() {
  for (let round = 0; round < 3; ++round) {
    const before = `${document.documentElement.clientWidth} ${document.documentElement.clientHeight}`;
    fit();
    if (`${document.documentElement.clientWidth} ${document.documentElement.clientHeight}` === before) return;
  }
}

// Fits again whenever the page's size or its device pixel ratio (zoom, another screen) changes.
function fitOnChanges() {
  window.addEventListener("resize", fitSettled);
  let ratioQuery;
  const watchRatio = () => {
    ratioQuery?.removeEventListener("change", onRatio);
    ratioQuery = matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`);
    ratioQuery.addEventListener("change", onRatio);
  };
  function onRatio() {
    fitSettled();
    watchRatio();
  }
  watchRatio();
  document.fonts?.ready.then(fitSettled);
}

// Fits the window now, and again whenever the screen changes.
export function fitToScreen() {
  fitSettled();
  fitOnChanges();
}

// Shows the program's caption: its title, then its usage line, which wraps below the title
// where one line is too narrow; the window is fitted again.
export function showCaptionText(text) {
  const parts = /^(.*?\S)( {2,})(\S.*)$/.exec(text);
  const [title, gap, usage] = parts ? parts.slice(1) : [text, "", ""];
  document.getElementById("title").textContent = title;
  document.getElementById("gap").textContent = gap;
  document.getElementById("usage").textContent = usage;
  fitSettled();
}

