// The random recipe screen end to end: the shuffle button opens it, candidates flash by, and a
// recipe of the catalogue fades in; with nothing to pick, the built-in placeholder shows with
// its bundled picture, though nothing on the machine serves it.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {
  appSuite, compact, expectRows, openPage, recipe, writeCatalogue,
} from './harness.mjs';
import {patience} from '../../support/browser/patience.mjs';

const names = ['Harbour Morning', 'Zinc Roofs'];
const catalogue = [
  recipe('Harbour Morning', 'B01', {'Camera': 'GR III'}),
  recipe('Zinc Roofs', 'B02', {'Camera': 'GR IV'}),
];

const suite = appSuite({
  writeFiles: (folder) => writeCatalogue(folder, catalogue),
  started: async (suite) => {
    suite.view = await openPage(suite.browser, suite.app, compact);
    await expectRows(suite.view.page, names);
  },
});

function inlineTitle(page) {
  return page.locator('.ui-page:not([hidden]) .ui-title-inline');
}

test('the shuffle button shows the shuffle, then one recipe of the catalogue', async () => {
  const {page} = suite.view;
  await page.getByRole('button', {name: 'Shuffle'}).click();
  await page.getByText('Selecting a random recipe...').waitFor();
  await assert.doesNotReject(inlineTitle(page).filter({hasText: 'Selecting...'}).waitFor());
  await page.getByText('Selecting a random recipe...').waitFor({state: 'detached', timeout: patience});
  const title = await inlineTitle(page).textContent();
  assert.ok(names.includes(title), `the result "${title}" is a catalogue recipe`);
  await page.getByText('Samples').waitFor();
});

test('with nothing to pick the placeholder shows, its picture served from the program', async () => {
  const {page} = suite.view;
  await page.getByRole('searchbox').fill('no such recipe');
  await expectRows(page, []);
  await page.getByRole('button', {name: 'Shuffle'}).click();
  await inlineTitle(page).filter({hasText: 'Kodachrome 64'}).waitFor({timeout: patience});
  const picture = page.locator('.ui-page:not([hidden]) img[src*="bundled.ombri-recipes.invalid"]')
                      .first();
  await picture.waitFor();
  await page.waitForFunction((element) => element.complete && element.naturalWidth > 0,
                             await picture.elementHandle(), {timeout: patience});
  assert.equal(await picture.evaluate((element) => element.naturalWidth), 400);
});
