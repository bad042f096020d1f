// What the user's hands do on the page, as the program reads them: which keys reach it, the
// keypad's keys as the main row's, the key buttons as keys, touch and pens as a mouse; and the
// caption showing whether the picture takes the keys.
const root = document.getElementById("window");
const canvas = document.getElementById("canvas");
const keys = document.getElementById("keys");

// Installs the page's handling of keys, buttons, touch and pens.
export function takeInput() {
  // Which keys reach the program. SDL listens for keys on the whole window and cancels what it
  // reads, Tab included: left to it, the focus could never leave the canvas (a keyboard trap, for
  // a page framed by another site too), and Enter or Space on a focused button would reach the
  // program instead of pressing the button. So the program gets the keys typed while the canvas
  // or nothing in particular has the focus, Tab never, and the browser keeps the rest.
  // The keypad's + - / * and . type the same characters as the main row's, and the program reads
  // characters. SDL takes the keypad's keys for navigation keys (its F1-F15 range spans their
  // codes) and cancels their keydown, so the browser never types them: they reach nobody but
  // the browser, which then types them for the program as for any other key.
  const keypadKeys = new Set(["NumpadAdd", "NumpadSubtract", "NumpadDivide", "NumpadMultiply", "NumpadDecimal"]);
  const forProgram = (target) => !(target instanceof Element) || target === canvas || target === document.body;
  for (const type of ["keydown", "keypress", "keyup"]) {
    window.addEventListener(type, (event) => {
      if (event.key === "Tab" || !forProgram(event.target) || (type !== "keypress" && keypadKeys.has(event.code))) {
        event.stopImmediatePropagation();
      }
    }, { capture: true });
  }

  // Whether the picture takes the keys shows in the caption, as a desktop window's title bar shows
  // whether the window is active (page.css).
  canvas.addEventListener("focus", () => root.classList.add("active"));
  canvas.addEventListener("blur", () => root.classList.remove("active"));

  // The key buttons type their key as the keyboard does: SDL reads a key's press (Escape) by its
  // code, and the character it types (the rest) from the legacy codes, which a made event
  // carries only when set.
  function typeKey(key) {
    const code = key === "Escape" ? 27 : key.charCodeAt(0);
    for (const type of key === "Escape" ? ["keydown", "keyup"] : ["keydown", "keypress", "keyup"]) {
      const event = new KeyboardEvent(type, { key, code: key === "Escape" ? "Escape" : "", bubbles: true, cancelable: true });
      Object.defineProperties(event, {
        keyCode: { value: type === "keypress" ? 0 : code },
        which: { value: code },
        charCode: { value: type === "keypress" ? code : 0 },
      });
      window.dispatchEvent(event);
    }
  }
  for (const button of keys.querySelectorAll("button")) {
    button.addEventListener("click", () => typeKey(button.dataset.key));
  }
  // A button pressed with a finger, a pen or the mouse takes no focus, so that a key typed after it
  // goes to the program; reached with Tab, it keeps the focus until Tab moves it on.
  keys.addEventListener("pointerdown", (event) => event.preventDefault());
  keys.addEventListener("mousedown", (event) => event.preventDefault());

  // Touch and pens: SDL would take each touch for a press of the mouse button, so that every
  // drag clicked. Here a tap is a click (two close together a double-click, which SDL counts),
  // and a drag only moves the pointer.
  const kTapSlopCss = 10; // movement that still counts as a tap
  let contact;
  function mouse(type, x, y) {
    const box = canvas.getBoundingClientRect();
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return;
    canvas.dispatchEvent(new MouseEvent(type, {
      clientX: x, clientY: y, button: 0, buttons: type === "mousedown" ? 1 : 0, bubbles: true, cancelable: true, view: window,
    }));
  }
  canvas.addEventListener("pointerdown", (event) => {
    if (event.pointerType === "mouse" || !event.isPrimary) return;
    event.preventDefault(); // no mouse events of the browser's making for this contact
    canvas.focus();
    canvas.setPointerCapture(event.pointerId);
    contact = { id: event.pointerId, x: event.clientX, y: event.clientY, dragged: false };
    mouse("mousemove", event.clientX, event.clientY);
  });
  canvas.addEventListener("pointermove", (event) => {
    if (contact?.id !== event.pointerId) return;
    if (Math.hypot(event.clientX - contact.x, event.clientY - contact.y) > kTapSlopCss) contact.dragged = true;
    mouse("mousemove", event.clientX, event.clientY);
  });
  canvas.addEventListener("pointerup", (event) => {
    if (contact?.id !== event.pointerId) return;
    if (!contact.dragged) {
      mouse("mousedown", contact.x, contact.y);
      mouse("mouseup", contact.x, contact.y);
    }
    contact = undefined;
  });
  canvas.addEventListener("pointercancel", () => {
    contact = undefined;
  });
  for (const type of ["touchstart", "touchmove", "touchend", "touchcancel"]) {
    window.addEventListener(type, (event) => {
      if (event.target !== canvas) return;
      event.stopImmediatePropagation();
      event.preventDefault();
    }, { capture: true, passive: false });
  }
  canvas.addEventListener("mousedown", () => canvas.focus());
  // The browser's own menu would cover the picture at a right click or a long press.
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
}
