// Peer figure for the reading benchmarks: parses every file named in a list file (one path a line)
// with the midi-file package, which builds one object per event, again and again for at least the
// given seconds. Prints "bytes events seconds" of the whole run on one line.
'use strict';
const fs = require('fs');
const { parseMidi } = require('midi-file');

const [listfile, minseconds] = process.argv.slice(2);
const files = fs.readFileSync(listfile, 'utf8').split('\n').filter((l) => l.length > 0);

function once() {
  let bytes = 0;
  let events = 0;
  for (const f of files) {
    const data = fs.readFileSync(f);
    bytes += data.length;
    try {
      const midi = parseMidi(data);
      for (const track of midi.tracks) events += track.length;
    } catch (e) {
      // A file the package cannot parse counts its bytes only, as the other readers' failures do.
    }
  }
  return [bytes, events];
}

once(); // warm-up, so the compiler has seen the code
let bytes = 0;
let events = 0;
const start = process.hrtime.bigint();
let seconds = 0;
do {
  const [b, e] = once();
  bytes += b;
  events += e;
  seconds = Number(process.hrtime.bigint() - start) / 1e9;
} while (seconds < Number(minseconds || 1));
console.log(`${bytes} ${events} ${seconds}`);
