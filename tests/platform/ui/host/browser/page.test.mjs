// The page script in a real browser: headless Chromium, driven by playwright-core, against the
// page fixture served by the browser host on loopback. Run by CTest as
//   node --test tests/platform/ui/host/browser/
// with OMBRI_UI_HOST_FIXTURE (the fixture program) and OMBRI_CHROMIUM (the browser) set.
import {spawn} from 'node:child_process';
import {createServer} from 'node:http';
import {createRequire} from 'node:module';
import {once} from 'node:events';
import {after, before, beforeEach, afterEach, test} from 'node:test';
import assert from 'node:assert/strict';
import {withPatience} from '../../../../support/browser/patience.mjs';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const fixturePath = process.env.OMBRI_UI_HOST_FIXTURE;
const chromiumPath = process.env.OMBRI_CHROMIUM || '/usr/bin/chromium';

let browser;
let fixture;
let address;
let page;
let problems;

async function startFixture() {
  const child = spawn(fixturePath, [], {stdio: ['pipe', 'pipe', 'inherit']});
  let output = '';
  child.stdout.setEncoding('utf8');
  while (!output.includes('\n')) {
    const [chunk] = await once(child.stdout, 'data');
    output += chunk;
  }
  return {child, address: output.trim()};
}

async function stopFixture(child) {
  child.stdin.end();
  const [code] = await once(child, 'exit');
  assert.equal(code, 0, 'the fixture ends cleanly when its input ends');
}

before(async () => {
  browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
});

after(async () => {
  await browser?.close();
});

beforeEach(async () => {
  ({child: fixture, address} = await startFixture());
  page = withPatience(await browser.newPage({viewport: {width: 500, height: 700}}));
  problems = [];
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(address);
  await page.getByText('Taps: 0').waitFor();
});

afterEach(async () => {
  await page.close();
  await stopFixture(fixture);
  assert.deepEqual(problems, [], 'no script errors and no refused requests or policy violations');
});

test('the printed address leads to the page under its token, and a reload stays in', async () => {
  const token = new URL(address).searchParams.get('token');
  const shown = new URL(page.url());
  assert.equal(shown.pathname, `/${token}/`);
  assert.equal(shown.search, '');
  assert.deepEqual(await page.context().cookies(), [], 'the host sets no cookie');
  await page.reload();
  await page.getByText('Taps: 0').waitFor();
});

test('a page on another loopback port learns nothing of the token', async () => {
  const token = new URL(address).searchParams.get('token');
  const seen = [];
  const neighbour = createServer((request, response) => {
    seen.push({url: request.url, headers: request.headers});
    response.writeHead(200, {'Content-Type': 'text/html'});
    response.end('<!doctype html><title>neighbour</title><p>neighbour</p>');
  });
  neighbour.listen(0, '127.0.0.1');
  await once(neighbour, 'listening');
  try {
    const neighbourAddress = `http://127.0.0.1:${neighbour.address().port}/`;
    // The user leaves the app's page for another local page, as from a link.
    await page.evaluate((target) => { window.location.href = target; }, neighbourAddress);
    await page.getByText('neighbour').waitFor();
    assert.ok(seen.length > 0);
    for (const {url, headers} of seen) {
      const everything = url + JSON.stringify(headers);
      assert.ok(!everything.includes(token), `the neighbour saw ${everything}`);
      assert.equal(headers.cookie, undefined);
    }
    assert.equal(await page.evaluate(() => document.cookie), '');
  } finally {
    neighbour.close();
  }
});

test('a tap, a toggle and a menu choice each come back as a new frame', async () => {
  await page.getByRole('button', {name: 'Add'}).click();
  await page.getByText('Taps: 1').waitFor();
  await page.getByRole('switch').click();
  await page.getByText('Switch is on').waitFor();
  await page.locator('details.ui-menu summary').click();
  await page.getByText('Name Z-A').click();
  await page.getByText('Sort: nameReverse').waitFor();
  assert.equal(await page.locator('details.ui-menu').evaluate((menu) => menu.open), false);
});

test('typing keeps focus, text and caret while frames arrive', async () => {
  const field = page.getByRole('textbox');
  await field.click();
  await field.pressSequentially('Ada Lovelace', {delay: 60});
  await page.getByText('Hello Ada Lovelace').waitFor();
  await page.keyboard.press('Home');
  for (let i = 0; i < 3; i += 1) await page.keyboard.press('ArrowRight');
  await page.keyboard.type('X');
  await page.getByText('Hello AdaX Lovelace').waitFor();
  const state = await field.evaluate((input) => ({
    focused: document.activeElement === input,
    value: input.value,
    caret: input.selectionStart,
  }));
  assert.deepEqual(state, {focused: true, value: 'AdaX Lovelace', caret: 4});
});

test('a sheet is modal and Escape or its backdrop asks the window to dismiss it', async () => {
  for (const [dismiss, count] of [['escape', 1], ['backdrop', 2]]) {
    await page.locator('details.ui-menu summary').click();
    await page.getByText('Open Sheet').click();
    const sheet = page.locator('dialog.ui-sheet');
    await page.getByText('In the sheet').waitFor();
    assert.equal(await sheet.evaluate((dialog) => dialog.matches(':modal')), true);
    if (dismiss === 'escape') await page.keyboard.press('Escape');
    else await page.mouse.click(5, 5);
    await page.getByText(`Sheet dismissals: ${count}`).waitFor();
    assert.equal(await sheet.count(), 0);
  }
});

test('scrolling a long list to its end loads the next rows', async () => {
  const rowCount = () => page.getByText(/^Row \d+$/).count();
  const before = await rowCount();
  await page.getByText(`Row ${before - 1}`, {exact: true}).scrollIntoViewIfNeeded();
  await page.getByText(`Row ${before}`, {exact: true}).waitFor({state: 'attached'});
  assert.ok((await rowCount()) > before);
});

test('the page reports its width, and a resize across the limit changes the size class', async () => {
  await page.getByText('Size: compact').waitFor();
  await page.setViewportSize({width: 900, height: 700});
  await page.getByText('Size: regular').waitFor();
});

test('a page whose stream dropped catches up with the newest frame', async () => {
  const reconnected = page.waitForRequest((request) => request.url().endsWith('/events'));
  await page.evaluate(() => window.stop());  // ends the open event stream
  await reconnected;
  await page.getByRole('button', {name: 'Add'}).click();
  await page.getByText('Taps: 1').waitFor();
});

test('text typed just before the tab is hidden or closed still reaches the window', async () => {
  // The text's timer never runs, as when the tab goes before it is due.
  const holdTimers = () => { window.setTimeout = () => 0; };
  await page.evaluate(holdTimers);
  const field = page.getByRole('textbox');
  await field.fill('Grace');
  await page.evaluate(() => {
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.getByText('Hello Grace', {exact: true}).waitFor();

  await field.fill('Grace Hopper');
  const closed = once(page, 'close');
  await page.close({runBeforeUnload: true});
  await closed;
  page = withPatience(await browser.newPage({viewport: {width: 500, height: 700}}));
  await page.goto(address);
  await page.getByText('Hello Grace Hopper', {exact: true}).waitFor();
});
