// The page's first script: a classic one, because it runs where module scripts cannot (a page
// opened from a file; a sandboxed frame whose host sends no CORS headers). It starts the page's
// modules (page.js and what it imports, each listed in index.html's head) and, where they do not
// run, says why over the picture, naming the file, instead of leaving the page loading for ever.
// Once the modules run, state.js owns the page's state and its notice.
"use strict";
{
  const violations = [];
  document.addEventListener("securitypolicyviolation", (event) => violations.push(event));
  for (const button of document.querySelectorAll(".start-again")) button.addEventListener("click", () => location.reload());

  // The rule of the site's Content-Security-Policy that `violation` broke, as the policy states it
  // (the directive the browser fell back to, such as default-src, where the policy has no other).
  const ruleOf = (violation) => {
    const rules = violation.originalPolicy.split(";").map((rule) => rule.trim()).filter(Boolean);
    const named = (directive) => rules.find((rule) => rule.split(/\s+/)[0].toLowerCase() === directive);
    return named(violation.effectiveDirective) ?? named("script-src") ?? named("default-src") ?? violation.originalPolicy;
  };

  // Why the module `url` did not load, asked of the network again: a sentence, or "" where it
  // loads as a module would need it to.
  const whyNot = async (url) => {
    const name = new URL(url).pathname.split("/").pop();
    const blocked = violations.find((violation) => violation.blockedURI === url);
    if (blocked) return `its page's script (${name}) is not allowed by the site's Content-Security-Policy ("${ruleOf(blocked)}")`;
    let answer;
    try {
      answer = await fetch(url, { cache: "no-store" });
    } catch {
      try {
        await fetch(url, { mode: "no-cors", cache: "no-store" });
      } catch {
        return `its page's script (${name}) did not load: the server does not answer`;
      }
      // The file is there, but not for this page: its origin is not the site's.
      return self.origin === "null"
        ? "the frame it is in is sandboxed, which keeps the page from loading its own scripts. The frame's sandbox " +
          "attribute needs allow-same-origin, or the site must send CORS headers (Access-Control-Allow-Origin: *)"
        : `its page's script (${name}) did not load: the site refuses it to this page (CORS)`;
    }
    if (!answer.ok) return `its page's script (${name}) did not load: the server answered ${answer.status}`;
    const type = answer.headers.get("Content-Type") ?? "";
    if (!/^(text|application)\/(javascript|ecmascript)\b/i.test(type.trim())) {
      return `its page's script (${name}) did not load: the server sent it as ${type || "a file of no type"}, not as JavaScript`;
    }
    return "";
  };

  // Without the page's modules the window is never fitted to the page: the failure shows in a
  // block of its own.
  const say = (text) => {
    document.getElementById("window").dataset.state = "failed";
    document.getElementById("page-failure-text").textContent = text;
    const failure = document.getElementById("page-failure");
    failure.hidden = false;
    if (window.self === window.top) failure.querySelector("button").focus();
  };

  // Named in full: in a sandboxed frame this script is another origin's to the page, and a
  // relative name would resolve against nothing.
  import(new URL("page.js", document.currentScript.src).href).catch(async (error) => {
    if (location.protocol === "file:") {
      say(document.getElementById("not-served").textContent);
      return;
    }
    const modules = [...document.querySelectorAll('link[rel="modulepreload"]')].map((link) => link.href);
    for (const url of modules) {
      const why = await whyNot(url);
      if (why) {
        say(`Vexlo Kidney cannot run: ${why}`);
        return;
      }
    }
    say(`Vexlo Kidney cannot run: its page's scripts did not run: ${error.message}`);
  });
}
