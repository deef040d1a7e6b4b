// The presentation controls in a real browser, driven from the keyboard only (Tab, Shift+Tab,
// Enter, Space, arrows, Escape; no clicks): headless Chromium, driven by playwright-core,
// against the controls demo served by the browser host on loopback. Run by CTest as
//   node --test tests/platform/ui/host/browser/controls.test.mjs
// with OMBRI_UI_CONTROLS_FIXTURE (the fixture program) and OMBRI_CHROMIUM (the browser) set;
// left out when the fixture is not named (as when the page tests' folder runs as a whole).
import {spawn} from 'node:child_process';
import {createRequire} from 'node:module';
import {once} from 'node:events';
import {after, before, beforeEach, afterEach, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {patience, withPatience} from '../../../../support/browser/patience.mjs';

const require = createRequire(import.meta.url);
const {chromium} = require('playwright-core');

const fixturePath = process.env.OMBRI_UI_CONTROLS_FIXTURE;
const chromiumPath = process.env.OMBRI_CHROMIUM || '/usr/bin/chromium';
const hostile = '<b>&"\'';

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

async function openPage(options = {}) {
  page = withPatience(await browser.newPage({viewport: {width: 500, height: 900}, ...options}));
  page.on('pageerror', (error) => problems.push(`script error: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console: ${message.text()}`);
  });
  await page.goto(address);
  await page.getByText('Quantity: 0').waitFor();
}

// The accessible name of the focused element, as far as these controls need it; runs in the
// page.
function nameOfFocused(expected) {
  const element = document.activeElement;
  const name = !element || element === document.body ? ''
      : element.getAttribute('aria-label') || element.getAttribute('placeholder') ||
        element.textContent.trim();
  return expected === undefined ? name : name === expected;
}

function focusedName() {
  return page.evaluate(nameOfFocused);
}

// Focus moves after the key, a frame or a menu's toggle event: wait for it to arrive.
async function expectFocus(name, message) {
  try {
    await page.waitForFunction(nameOfFocused, name, {timeout: patience});
  } catch {
    assert.equal(await focusedName(), name, message);
  }
}

// Presses Tab (or Shift+Tab) until the element named `name` has focus.
async function tabTo(name, {backwards = false} = {}) {
  for (let presses = 0; presses < 60; presses += 1) {
    if ((await focusedName()) === name) return;
    await page.keyboard.press(backwards ? 'Shift+Tab' : 'Tab');
  }
  assert.fail(`Tab never reached "${name}" (focus is on "${await focusedName()}")`);
}

async function focusIsInside(selector) {
  return page.evaluate((s) => Boolean(document.activeElement?.closest(s)), selector);
}

describe('the controls demo', {skip: !fixturePath && 'OMBRI_UI_CONTROLS_FIXTURE is not set'}, () => {
  before(async () => {
    browser = await chromium.launch({executablePath: chromiumPath, args: ['--no-sandbox']});
  });

  after(async () => {
    await browser?.close();
  });

  beforeEach(async () => {
    ({child: fixture, address} = await startFixture());
    problems = [];
  });

  afterEach(async () => {
    await page?.close();
    await stopFixture(fixture);
    assert.deepEqual(problems, [], 'no script errors and no refused requests or policy violations');
  });

  test('an alert takes focus, keeps it, and Escape cancels it and gives focus back', async () => {
    await openPage();
    await tabTo('Show Alert');
    await page.keyboard.press('Enter');
    await page.getByText('Alert: shown, none').waitFor();
    const alert = page.getByRole('alertdialog', {name: `Delete? ${hostile}`});
    await alert.waitFor();
    assert.equal(await alert.evaluate((dialog) => dialog.matches(':modal')), true);
    assert.equal(await alert.getAttribute('aria-describedby') !== null, true);
    await expectFocus('Cancel', 'the safe button has focus');
    for (const expected of ['Delete', 'Cancel', 'Delete']) {
      await page.keyboard.press(expected === 'Cancel' ? 'Tab' : 'Shift+Tab');
      await expectFocus(expected);
      assert.equal(await focusIsInside('dialog.ui-alert'), true, 'focus stays in the alert');
    }
    await page.keyboard.press('Escape');
    await page.getByText('Alert: hidden, none').waitFor();
    assert.equal(await page.locator('dialog.ui-alert').count(), 0);
    await expectFocus('Show Alert', 'focus is back where it was');
  });

  test('a menu opens, moves with arrows, chooses with Enter and closes with Escape', async () => {
    await openPage();
    await tabTo('Actions');
    const menuButton = page.locator('details.ui-menu > summary');
    assert.equal(await menuButton.getAttribute('aria-haspopup'), 'menu');
    await page.keyboard.press('Enter');
    await expectFocus('Edit', 'the first item takes focus');
    assert.equal(await menuButton.getAttribute('aria-expanded'), 'true');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await expectFocus(`Delete ${hostile}`);
    const deleteColour = await page.evaluate(() => getComputedStyle(document.activeElement).color);
    const editColour = await page.getByRole('menuitem', {name: 'Edit'})
        .evaluate((item) => getComputedStyle(item).color);
    assert.notEqual(deleteColour, editColour, 'the destructive item is drawn in red');
    await page.keyboard.press('ArrowDown');
    await expectFocus('Edit', 'the arrows go round');
    await page.keyboard.press('ArrowUp');
    await page.keyboard.press('ArrowUp');
    await expectFocus('Duplicate');
    await page.keyboard.press('Enter');
    await page.getByText('Menu: Duplicate').waitFor();
    assert.equal(await page.locator('details.ui-menu').evaluate((menu) => menu.open), false);
    await expectFocus('Actions', 'focus is back on the menu button');
    await page.keyboard.press('Space');
    await expectFocus('Edit');
    await page.keyboard.press('Escape');
    assert.equal(await page.locator('details.ui-menu').evaluate((menu) => menu.open), false);
    assert.equal(await menuButton.getAttribute('aria-expanded'), 'false');
    await expectFocus('Actions');
  });

  test('the segmented picker, the stepper and the growing field answer the keyboard', async () => {
    await openPage();
    await tabTo('Medium');
    assert.equal(await page.getByRole('radiogroup', {name: `Size ${hostile}`}).count(), 1);
    await page.keyboard.press('ArrowRight');
    await page.getByText('Size: large').waitFor();
    await page.keyboard.press('ArrowRight');
    await page.getByText('Size: small').waitFor();
    await expectFocus('Small');
    assert.equal(await page.getByRole('radio', {name: 'Small'}).getAttribute('aria-checked'),
                 'true');

    await tabTo('Increment');
    const ring = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.equal(ring, 'solid', 'the focused control shows a focus ring');
    await page.keyboard.press('Enter');
    await page.getByText('Quantity: 1').waitFor();
    await page.keyboard.press('Space');
    await page.getByText('Quantity: 2').waitFor();
    await tabTo('Decrement', {backwards: true});
    await page.keyboard.press('Enter');
    await page.getByText('Quantity: 1').waitFor();

    await tabTo(`Notes ${hostile}`);
    const field = page.locator('textarea.ui-text-field-growing');
    const oneLine = await field.evaluate((area) => area.getBoundingClientRect().height);
    await page.keyboard.type('line one');
    await page.keyboard.press('Enter');
    await page.keyboard.type('line two');
    await page.keyboard.press('Enter');
    await page.keyboard.type('line three');
    await page.getByText('Notes: 28 characters').waitFor();
    const threeLines = await field.evaluate((area) => area.getBoundingClientRect().height);
    assert.ok(threeLines > oneLine * 2, `the field grew from ${oneLine}px to ${threeLines}px`);
    const state = await field.evaluate((area) => ({
      focused: document.activeElement === area,
      value: area.value,
      caret: area.selectionStart,
    }));
    assert.deepEqual(state, {focused: true, value: 'line one\nline two\nline three', caret: 28});
  });

  test('the spinner shows, and a sheet holds a stack with Cancel and Save in its bar', async () => {
    await openPage();
    const spinner = page.getByRole('progressbar', {name: `Loading ${hostile}`});
    await spinner.waitFor();
    assert.equal(await spinner.getAttribute('aria-valuenow'), null, 'indeterminate');
    const spinning = await spinner.locator('.ui-spinner')
        .evaluate((element) => getComputedStyle(element).animationName);
    assert.equal(spinning, 'ui-spin');

    await tabTo('Open Sheet');
    await page.keyboard.press('Enter');
    const sheet = page.locator('dialog.ui-sheet');
    await sheet.getByRole('heading', {name: `Edit ${hostile}`}).waitFor();
    assert.equal(await focusIsInside('dialog.ui-sheet'), true, 'focus moved into the sheet');
    await tabTo('Cancel');
    assert.equal(await focusIsInside('.ui-toolbar-leading'), true, 'Cancel leads');
    await tabTo('Save');
    assert.equal(await focusIsInside('.ui-toolbar-trailing'), true, 'Save trails');
    const weight = await page.evaluate(() => getComputedStyle(document.activeElement).fontWeight);
    assert.equal(weight, '600', 'Save is bold');

    await tabTo('Confirm in Sheet');
    await page.keyboard.press('Enter');
    const sheetAlert = page.getByRole('alertdialog', {name: 'Discard changes?'});
    await sheetAlert.waitFor();
    await expectFocus('Cancel');
    assert.equal(await focusIsInside('dialog.ui-alert'), true, 'the alert is above the sheet');
    await page.keyboard.press('Escape');
    await sheetAlert.waitFor({state: 'detached'});
    assert.equal(await sheet.count(), 1, 'Escape closed only the alert');
    await expectFocus('Confirm in Sheet');

    await tabTo('Show Details');
    await page.keyboard.press('Enter');
    await sheet.getByRole('heading', {name: 'Details'}).waitFor();
    await sheet.getByText('Details page').waitFor();
    await tabTo('Back');
    await page.keyboard.press('Enter');
    await sheet.getByText('Show Details').waitFor();
    assert.equal(await sheet.getByText('Details page').count(), 0);

    await tabTo('Save');
    await page.keyboard.press('Enter');
    await page.getByText('Sheet: saved').waitFor();
    assert.equal(await sheet.count(), 0);
    await expectFocus('Open Sheet', 'focus is back where it was');
  });

  test('with reduced motion nothing animates or transitions', async () => {
    await openPage({reducedMotion: 'reduce'});
    const moving = await page.evaluate(() => {
      const seconds = (list) => list.split(',').map((part) => parseFloat(part) || 0);
      const found = [];
      for (const element of document.querySelectorAll('*')) {
        for (const pseudo of [null, '::before', '::after']) {
          const style = getComputedStyle(element, pseudo);
          const durations = [...seconds(style.animationDuration),
                             ...seconds(style.transitionDuration)];
          if (durations.some((duration) => duration > 0)) {
            found.push(`${element.className || element.tagName}${pseudo || ''}`);
          }
        }
      }
      return found;
    });
    assert.deepEqual(moving, []);
    assert.equal(await page.locator('.ui-spinner').count(), 1, 'the spinner still shows');
  });
});
