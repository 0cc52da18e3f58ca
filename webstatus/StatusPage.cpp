/*
 * Builds the status page as one self-contained HTML document. kPage holds the markup, style and
 * script, and StatusPageHtml fills its __TEXTS__ placeholder with a JSON object of the station's
 * texts. The script polls /api/status each second and builds a box for each channel the first time
 * it appears, then refreshes it. Snapshots are fetched at most every three seconds and the as-run
 * table at most every ten. On a 401 it shows the token form, and the token kept in localStorage
 * goes out as a Bearer header on every request.
 */
#include "webstatus/StatusPage.h"

#include "i18n/LanguageTexts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The script reads every label through T, so each key it uses must exist in the object
// StatusPageHtml builds. lastPicture and lastAsRun are shared by all channels and move only after
// the loop, so one pass fetches for every channel together. hms(3725) gives "01:02:05", and time()
// keeps the hh:mm:ss part of an ISO timestamp. The as-run date is the first ten characters of
// status.time, and the table shows the last 50 rows newest first. Channel 0 is headed "1". The raw
// string ends at the first )HTML" sequence, so the page text must never contain one.
const char *const kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title id="title"></title>
<style>
body{font-family:sans-serif;margin:1em;background:#f4f4f4;color:#222}
.channel{background:#fff;border:1px solid #ccc;border-radius:6px;padding:.8em;margin-bottom:1em;display:flex;gap:1em;flex-wrap:wrap}
.channel.alarm{border:4px solid #c01010}
.channel img{width:320px;background:#000;min-height:180px}
.state{font-weight:bold}
.alarms span{display:inline-block;background:#c01010;color:#fff;font-weight:bold;padding:.2em .5em;margin:.1em;border-radius:4px}
.ok{color:#1b7a2e;font-weight:bold}
table{border-collapse:collapse;font-size:.85em}td,th{border:1px solid #ddd;padding:.15em .4em;text-align:left}
#login{display:none}#offline{display:none;color:#c01010;font-weight:bold}
</style></head><body>
<h1 id="heading"></h1>
<form id="login"><label for="token" id="tokenLabel"></label> <input id="token" type="password" autocomplete="off"> <button id="enter"></button></form>
<p id="offline"></p>
<div id="channels"></div>
<script>
"use strict";
const T = __TEXTS__;
const $ = id => document.getElementById(id);
let token = localStorage.getItem("ravelleToken") || "";
let lastAsRun = 0, lastPicture = 0;
$("title").textContent = T.title; $("heading").textContent = T.title;
$("tokenLabel").textContent = T.token; $("enter").textContent = T.enter; $("offline").textContent = T.offline;
$("login").onsubmit = e => { e.preventDefault(); token = $("token").value; localStorage.setItem("ravelleToken", token); $("login").style.display = "none"; refresh(); };
function get(url) { return fetch(url, {headers: token ? {"Authorization": "Bearer " + token} : {}, cache: "no-store"}); }
function hms(s) { s = Math.max(0, Math.floor(s)); const p = n => String(n).padStart(2, "0"); return p(Math.floor(s / 3600)) + ":" + p(Math.floor(s / 60) % 60) + ":" + p(s % 60); }
function time(iso) { return iso ? iso.substring(11, 19) : ""; }
function el(tag, cls, text) { const e = document.createElement(tag); if (cls) e.className = cls; if (text !== undefined) e.textContent = text; return e; }
function box(c) {
  let b = $("ch" + c.channel);
  if (b) return b;
  b = el("div", "channel"); b.id = "ch" + c.channel;
  const img = el("img"); img.alt = ""; b.appendChild(img);
  const info = el("div", "info"); b.appendChild(info);
  const log = el("div", "asrun"); b.appendChild(log);
  $("channels").appendChild(b);
  return b;
}
function line(parent, label, value, cls) { const p = el("div", cls); p.appendChild(el("span", "label", label + ": ")); p.appendChild(el("span", "value", value)); parent.appendChild(p); return p; }
function show(status) {
  const day = status.time ? status.time.substring(0, 10) : "";
  const now = Date.now();
  for (const c of status.channels) {
    const b = box(c);
    b.classList.toggle("alarm", c.alarms.length > 0);
    const info = b.querySelector(".info");
    info.replaceChildren(el("h2", "", (c.channel + 1) + " " + c.title));
    line(info, T.engine, c.engine ? T.on : T.off);
    line(info, T.stateName, T.states[c.state] || c.state, "state");
    line(info, T.clip, c.clip || "", "clip");
    line(info, T.position, hms(c.position) + "  " + T.left + " " + hms(c.duration - c.position));
    line(info, T.next, c.next ? c.next.clip + (c.next.start ? "  " + T.at + " " + time(c.next.start) : "") : "");
    const alarms = el("div", "alarms"); alarms.appendChild(el("span", "label", T.alarms + ": "));
    alarms.lastChild.style.cssText = "background:none;color:inherit;font-weight:normal";
    if (!c.alarms.length) alarms.appendChild(el("b", "ok", T.none));
    for (const a of c.alarms) alarms.appendChild(el("span", "alarm " + a.kind, (T.kinds[a.kind] || a.kind) + " " + time(a.since)));
    info.appendChild(alarms);
    if (now - lastPicture > 3000) get("/api/snapshot?channel=" + c.channel).then(r => r.ok ? r.blob() : null).then(blob => {
      if (!blob) return; const img = b.querySelector("img"); const old = img.src; img.src = URL.createObjectURL(blob); if (old) URL.revokeObjectURL(old); }).catch(() => {});
    if (now - lastAsRun > 10000 && day) get("/api/asrun?channel=" + c.channel + "&date=" + day).then(r => r.ok ? r.json() : []).then(rows => {
      const t = el("table"); const h = el("tr"); for (const k of T.columns) h.appendChild(el("th", "", k)); t.appendChild(h);
      for (const row of rows.slice(-50).reverse()) { const tr = el("tr"); for (const k of ["firstFrame", "lastFrame", "name", "ending"]) tr.appendChild(el("td", "", row[k])); t.appendChild(tr); }
      const log = b.querySelector(".asrun"); log.replaceChildren(el("h3", "", T.asrun), t); }).catch(() => {});
  }
  if (now - lastPicture > 3000) lastPicture = now;
  if (now - lastAsRun > 10000) lastAsRun = now;
}
function refresh() {
  get("/api/status").then(r => {
    if (r.status === 401) { $("login").style.display = "block"; return null; }
    return r.ok ? r.json() : null;
  }).then(s => { $("offline").style.display = "none"; if (s) show(s); }).catch(() => { $("offline").style.display = "block"; });
}
refresh();
setInterval(refresh, 1000);
</script></body></html>
)HTML";

// Shorthand for LanguageText, so that each entry of the texts object fits on one line.
QString text(const char *key)
{
    return LanguageText(key);
}

}  // namespace

QByteArray StatusPageHtml()
{
    // Keys are the names the script reads through T. The keys of states and kinds are the state
    // and alarm-kind values the script looks up, and an unknown one falls back to its raw name. A
    // key missing at the top level shows as undefined on the page. The columns order matches the
    // firstFrame, lastFrame, name and ending cells of each as-run row.
    const QJsonObject texts{
        {QStringLiteral("title"), text("WebPageTitle")},
        {QStringLiteral("token"), text("WebToken")},
        {QStringLiteral("enter"), text("WebTokenEnter")},
        {QStringLiteral("offline"), text("WebOffline")},
        {QStringLiteral("engine"), text("WebEngine")},
        {QStringLiteral("on"), text("WebOn")},
        {QStringLiteral("off"), text("WebOff")},
        {QStringLiteral("stateName"), text("WebState")},
        {QStringLiteral("states"), QJsonObject{{QStringLiteral("playing"), text("WebPlaying")},
                                               {QStringLiteral("paused"), text("WebPaused")},
                                               {QStringLiteral("stopped"), text("WebStopped")},
                                               {QStringLiteral("stop-picture"), text("WebStopPicture")}}},
        {QStringLiteral("clip"), text("WebClip")},
        {QStringLiteral("position"), text("WebPosition")},
        {QStringLiteral("left"), text("WebLeft")},
        {QStringLiteral("next"), text("WebNext")},
        {QStringLiteral("at"), text("WebAt")},
        {QStringLiteral("alarms"), text("WebAlarms")},
        {QStringLiteral("none"), text("WebNoAlarm")},
        {QStringLiteral("kinds"), QJsonObject{{QStringLiteral("black"), text("WatchAlarmBlack")},
                                              {QStringLiteral("freeze"), text("WatchAlarmFreeze")},
                                              {QStringLiteral("silence"), text("WatchAlarmSilence")},
                                              {QStringLiteral("stall"), text("WatchAlarmStall")}}},
        {QStringLiteral("asrun"), text("WebAsRun")},
        {QStringLiteral("columns"), QJsonArray{text("WebFirstFrame"), text("WebLastFrame"), text("WebName"), text("WebEnding")}},
    };
    // Inside a script element "</" must not appear; JSON allows the escaped slash.
    QByteArray json = QJsonDocument(texts).toJson(QJsonDocument::Compact);
    // For example, a text containing "</script>" becomes "<\/script>", which parses back to the
    // same string but no longer ends the script element.
    json.replace("</", "<\\/");
    // The placeholder is replaced in a copy of kPage. The texts are looked up on each call, so the
    // page carries the language current at that moment.
    return QByteArray(kPage).replace("__TEXTS__", json);
}
