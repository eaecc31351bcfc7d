// The summary of a headless game, as `orchardine sim --json` prints it and as the page writes it
// into <pre id="summary">, and the comparison of two: equal but for what depends on the machine
// (the wall time and the data folder's name).

// The keys of the summary's "run" group that measure the machine, not the game.
export const kWallKeys = ['wall_seconds', 'frames_per_wall_second'];

// The JSON inside <pre id="summary"> of a page's serialised DOM (chromium --dump-dom).
export function summaryOfDom(html) {
  const m = /<pre id="summary"[^>]*>([\s\S]*?)<\/pre>/.exec(html);
  if (!m) throw new Error('the page has no <pre id="summary">');
  const text = m[1].replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&nbsp;/g, '\u00a0').replace(/&amp;/g, '&');
  return JSON.parse(text);
}

// The summary with the machine's figures taken out and the data folder's name in its strings
// replaced by "<data folder>".
export function comparable(summary) {
  const folder = summary?.saved_game?.data_folder;
  const copy = JSON.parse(JSON.stringify(summary));
  for (const key of kWallKeys) delete copy.run?.[key];
  const strip = (v) => {
    if (typeof v === 'string') return folder ? v.split(folder).join('<data folder>') : v;
    if (Array.isArray(v)) return v.map(strip);
    if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, strip(x)]));
    return v;
  };
  return strip(copy);
}

// Every place where the two differ, as "path: a != b", in the order of `a`'s keys then `b`'s.
export function differences(a, b, path = '') {
  if (a === b) return [];
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null || Array.isArray(a) !== Array.isArray(b)) {
    return [`${path || '(top)'}: ${JSON.stringify(a)} != ${JSON.stringify(b)}`];
  }
  const out = [];
  const keys = [...new Set([...Object.keys(a), ...Object.keys(b)])];
  for (const k of keys) {
    const where = Array.isArray(a) ? `${path}[${k}]` : path ? `${path}.${k}` : k;
    if (!(k in a)) out.push(`${where}: missing != ${JSON.stringify(b[k])}`);
    else if (!(k in b)) out.push(`${where}: ${JSON.stringify(a[k])} != missing`);
    else out.push(...differences(a[k], b[k], where));
  }
  return out;
}
