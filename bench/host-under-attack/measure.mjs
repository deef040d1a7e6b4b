// The app's window host under attack from the same machine: while clients without the token
// flood it with header lines or hold connections open sending a line now and then, how much
// does the app grow, and how long does the real page wait for an answer?
//
//   cmake --build build/release --target OmbriRecipes
//   node bench/host-under-attack/measure.mjs [BUILD_DIR]     # build/release
//
// Prints the app's resident memory before, at the peak of and after eight connections each
// sending a million header lines, the page's answer times meanwhile, and the page's answer
// times while forty slow senders are connected.
import {spawn} from 'node:child_process';
import {once} from 'node:events';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.resolve(process.argv[2] ?? path.join(repository, 'build/release'));

function residentMiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(status.match(/VmRSS:\s+(\d+)/)[1]) / 1024;
}

async function readAddress(child) {
  let output = '';
  child.stdout.setEncoding('utf8');
  while (!/^OmbriRecipes: (\S+)\n/m.test(output)) {
    const [chunk] = await once(child.stdout, 'data');
    output += chunk;
  }
  return output.match(/^OmbriRecipes: (\S+)\n/m)[1];
}

// Milliseconds until the page under the token answers 200.
async function pageTime(pageAddress) {
  const start = performance.now();
  const response = await fetch(pageAddress, {signal: AbortSignal.timeout(30000)});
  await response.text();
  if (response.status !== 200) throw new Error(`the page answered ${response.status}`);
  return performance.now() - start;
}

// One client sending `lines` header lines as fast as the host takes them, connecting again
// each time the host cuts it off; resolves with the number of connections it took.
async function flood(port, lines) {
  const block = 'X-Flood: 0123456789\r\n'.repeat(4096);
  let sent = 0;
  let connections = 0;
  while (sent < lines) {
    connections += 1;
    sent += await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1');
      let written = 0;
      const pump = () => {
        while (sent + written < lines) {
          written += 4096;
          if (!socket.write(block)) return socket.once('drain', pump);
        }
        socket.end();
      };
      socket.on('connect', () => { socket.write('GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n'); pump(); });
      socket.on('error', () => {});
      socket.on('close', () => resolve(Math.max(written, 4096)));
    });
  }
  return connections;
}

// A connection sending one header line every `intervalMs` until stopped.
function slowSender(port, intervalMs) {
  const socket = net.connect(port, '127.0.0.1');
  socket.on('error', () => {});
  let line = 0;
  socket.on('connect', () => socket.write('GET / HTTP/1.1\r\n'));
  const timer = setInterval(() => socket.write(`X-Slow-${line++}: 1\r\n`), intervalMs);
  return () => { clearInterval(timer); socket.destroy(); };
}

function summary(values) {
  if (values.length === 0) return 'no requests';
  const sorted = [...values].sort((a, b) => a - b);
  const at = (fraction) => sorted[Math.min(sorted.length - 1, Math.floor(fraction * sorted.length))];
  return `median ${at(0.5).toFixed(1)} ms, max ${sorted.at(-1).toFixed(1)} ms (${sorted.length} requests)`;
}

const deviceRoot = fs.mkdtempSync(path.join(os.tmpdir(), 'ombri-attack-bench-'));
const app = spawn(path.join(build, 'app/OmbriRecipes'), ['--device-root', deviceRoot], {
  // No catalogue: the window is what is measured.
  env: {...process.env, OMBRI_CATALOGUE_URL: 'http://127.0.0.1:9/Ombri+Recipes.xlsx'},
  stdio: ['ignore', 'pipe', 'ignore'],
});
try {
  const printed = await readAddress(app);
  const token = new URL(printed).searchParams.get('token');
  const port = Number(new URL(printed).port);
  const pageAddress = `http://127.0.0.1:${port}/${token}/`;
  await pageTime(pageAddress);
  const before = residentMiB(app.pid);

  let peak = before;
  const sampler = setInterval(() => { peak = Math.max(peak, residentMiB(app.pid)); }, 20);
  const floods = Promise.all(Array.from({length: 8}, () => flood(port, 1000000)));
  const duringFlood = [];
  let flooding = true;
  floods.then(() => { flooding = false; });
  while (flooding) duringFlood.push(await pageTime(pageAddress));
  const sent = await floods;
  clearInterval(sampler);
  const after = residentMiB(app.pid);
  console.log(`header flood: 8 clients, a million header lines each, over ${sent.join(', ')} connections`);
  console.log(`  app resident memory: ${before.toFixed(1)} MiB before, ${peak.toFixed(1)} MiB at the peak, ${after.toFixed(1)} MiB after (growth ${(peak - before).toFixed(1)} MiB)`);
  console.log(`  the page meanwhile: ${summary(duringFlood)}`);

  const stops = Array.from({length: 40}, () => slowSender(port, 2000));
  await new Promise((resolve) => setTimeout(resolve, 500));
  const duringSlow = [];
  for (let i = 0; i < 40; i += 1) {
    duringSlow.push(await pageTime(pageAddress));
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  stops.forEach((stopSending) => stopSending());
  console.log(`40 slow senders (one header line every 2 s): the page ${summary(duringSlow)}`);
} finally {
  app.kill('SIGTERM');
  await once(app, 'exit');
  fs.rmSync(deviceRoot, {recursive: true, force: true});
}
