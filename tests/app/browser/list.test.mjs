// The recipe list as a user meets it in the browser: filled from the catalogue server, narrowed
// by search, sort, the filter sheet and grouping, and closed to requests without the token.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {
  appSuite, compact, expectRows, openPage, recipe, startApp, writeCatalogue, writeCustomRecipes,
} from './harness.mjs';

const catalogue = [
  recipe('Harbour Morning', 'A01',
         {'Collection': 'Street', 'Camera': 'GR III', 'Effect': 'Retro', 'Color or B&W': 'Color'}),
  recipe('crosswalk Noir', 'A02',
         {'Collection': 'Street', 'Camera': 'GR IV', 'Effect': 'Monotone', 'Color or B&W': 'B&W'}),
  recipe('Zinc Roofs', 'A03', {'Collection': 'Travel', 'Camera': 'GR III',
                               'Effect': 'Positive Film', 'Color or B&W': 'Color'}),
  recipe('Grey Harbour', 'A04', {'Collection': 'Travel', 'Camera': 'GR IIIx',
                                 'Effect': 'Monotone', 'Color or B&W': 'B&W'}),
  recipe('Loose Frame', 'A05', {'Camera': 'GR IV', 'Effect': 'Retro', 'Color or B&W': 'Color'}),
];
// A custom recipe of the GR III generation: its cameras are "GR III" and "GR IIIx".
const customRecipes = [{name: 'My Harbour Walk', id: 'C1'}];
const allNames = ['crosswalk Noir', 'Grey Harbour', 'Harbour Morning', 'Loose Frame',
                  'My Harbour Walk', 'Zinc Roofs'];

const suite = appSuite({
  writeFiles: (folder) => writeCatalogue(folder, catalogue),
  prepareRoot: (deviceRoot) => writeCustomRecipes(deviceRoot, customRecipes),
  started: async (suite) => {
    suite.view = await openPage(suite.browser, suite.app, compact);
    await expectRows(suite.view.page, allNames);
  },
});

function searchField(page) {
  return page.getByRole('searchbox', {name: 'Search'});
}

async function search(page, text) {
  await searchField(page).fill(text);
}

function summaryRow(page) {
  return page.locator('.ui-tap', {hasText: 'FILTER'});
}

async function expectSummary(page, text) {
  await summaryRow(page).getByText(text, {exact: true}).waitFor();
}

async function openFilterSheet(page) {
  await summaryRow(page).click();
  const sheet = page.locator('dialog.ui-sheet');
  await sheet.getByText('Filters').first().waitFor();
  return sheet;
}

// The number of the frame the page shows (data-sequence on the page's root).
async function frameNumber(page) {
  return Number((await page.locator('#ui-root').getAttribute('data-sequence')) ?? 0);
}

async function frameAfter(page, number) {
  await page.waitForFunction(
      (shown) => Number(document.getElementById('ui-root').dataset.sequence || 0) > shown, number);
}

async function choose(sheet, row) {
  await sheet.getByRole('button', {name: row, exact: true}).click();
}

test('search narrows the list to names containing the text, ignoring letter case', async () => {
  const {page} = suite.view;
  for (const [text, names] of [
    ['HARBOUR', ['Grey Harbour', 'Harbour Morning', 'My Harbour Walk']],
    ['  noir ', ['crosswalk Noir']],
    ['roofs', ['Zinc Roofs']],
    ['nothing like it', []],
    ['', allNames],
  ]) {
    await search(page, text);
    await expectRows(page, names);
  }
});

test('the sort menu reverses the names, and the choice survives a restart', async () => {
  const reversed = [...allNames].reverse();
  await suite.view.page.locator('summary[aria-label="More"]').click();
  await suite.view.page.getByRole('menuitemradio', {name: 'Name Z-A'}).click();
  await expectRows(suite.view.page, reversed);

  await suite.view.close();
  await suite.app.stop();
  suite.app = await startApp(suite.deviceRoot, suite.server.url);
  suite.view = await openPage(suite.browser, suite.app, compact);
  await expectRows(suite.view.page, reversed);
});

test('camera, effect and colour choices narrow the list and the summary row names them',
     async () => {
       const {page} = suite.view;
       const sheet = await openFilterSheet(page);
       for (const [row, summary, names] of [
         ['GR IV', 'GR IV', ['crosswalk Noir', 'Loose Frame']],
         ['Retro', 'GR IV, Retro', ['Loose Frame']],
         // A colour choice replaces the effect choice.
         ['B&W', 'GR IV, B&W', ['crosswalk Noir']],
         // A camera choice keeps the colour choice; the custom recipe has no colour cell.
         ['GR IIIx', 'GR IIIx, B&W', ['Grey Harbour']],
       ]) {
         await choose(sheet, row);
         await expectRows(page, names);
         await expectSummary(page, summary);
       }
       await choose(sheet, 'Done');
       await sheet.waitFor({state: 'detached'});
       await expectSummary(page, 'GR IIIx, B&W');
     });

test('"Reset" clears every choice and the search field too, and leaves the sheet open',
     async () => {
       const {page} = suite.view;
       await search(page, 'harbour');
       await expectRows(page, ['Grey Harbour', 'Harbour Morning', 'My Harbour Walk']);
       const sheet = await openFilterSheet(page);
       await choose(sheet, 'Color');
       await expectRows(page, ['Harbour Morning']);
       await choose(sheet, 'Reset');
       await expectRows(page, allNames);
       await expectSummary(page, 'All');
       assert.equal(await sheet.getByRole('button', {name: 'Reset'}).count(), 0,
                    'no "Reset" once nothing is chosen');
       await choose(sheet, 'Done');
       assert.equal(await searchField(page).inputValue(), '');
     });

test('grouping shows collection sections, and "My Recipes" only while a custom recipe passes',
     async () => {
       const {page} = suite.view;
       const headers = () => page.locator('.ui-list .ui-section-header').allTextContents();
       const sheet = await openFilterSheet(page);
       const before = await frameNumber(page);
       await sheet.getByRole('switch', {name: 'Sort by Collection'}).click();
       // A tap made while the toggle's frame replaces the sheet's content can miss "Done".
       await frameAfter(page, before);
       await choose(sheet, 'Done');
       // The sheet's own sections must be gone before the list's are read.
       await sheet.waitFor({state: 'detached'});
       // "Loose Frame" has no collection, so no section holds it.
       await expectRows(page, ['My Harbour Walk', 'crosswalk Noir', 'Harbour Morning',
                               'Grey Harbour', 'Zinc Roofs']);
       assert.deepEqual(await headers(), ['My Recipes', 'Street', 'Travel']);

       await search(page, 'zinc');
       await expectRows(page, ['Zinc Roofs']);
       assert.deepEqual(await headers(), ['Travel']);
     });

test('every request without the launch token is refused', async () => {
  const origin = suite.app.origin;
  const refused = [
    ['GET', '/'],
    ['GET', '/?token=0000'],
    ['GET', '/events'],
    ['GET', `/${'0'.repeat(64)}/events`],
    ['GET', '/image?url=http%3A%2F%2F127.0.0.1%2Fa.jpg'],
    ['POST', '/action'],
    ['POST', '/width'],
    ['POST', '/open-url'],
  ];
  for (const [method, target] of refused) {
    const response = await fetch(origin + target, {method, body: method === 'POST' ? '{}' : null});
    assert.equal(response.status, 403, `${method} ${target}`);
  }
  assert.equal((await fetch(suite.app.address)).status, 200, 'the printed address itself gets in');
});
