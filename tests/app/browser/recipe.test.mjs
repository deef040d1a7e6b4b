// One recipe end to end: opened by a deep link in both layouts, opened from the list to take a
// coloured star and a note that outlive a reload and a restart, and hostile names shown as
// plain text.
import {after, afterEach, before, beforeEach, test} from 'node:test';
import assert from 'node:assert/strict';

import {
  compact, expectRows, launchBrowser, openPage, openURL, recipe, removeFolder, split, startApp,
  startCatalogueServer, temporaryFolder, writeCatalogue,
} from './harness.mjs';

const scriptName = '<script>alert("script")</script>';
const attributeName = '"><img src=x onerror=alert("img")>';
const catalogue = [
  recipe('Harbour Morning', 'A01',
         {'Collection': 'Street', 'Camera': 'GR III, GR IIIx', 'Saturation': '3'}),
  recipe('Zinc Roofs', 'A03', {'Collection': 'Travel', 'Camera': 'GR IV'}),
  recipe(scriptName, 'H1', {'Camera': 'GR III'}),
  // The id lands in attributes of the page too.
  recipe(attributeName, 'x" onmouseover="alert(1)', {'Camera': 'GR III'}),
];
const allNames = [attributeName, scriptName, 'Harbour Morning', 'Zinc Roofs'];

let catalogueFolder;
let server;
let browser;
let deviceRoot;
let app;
let view;

before(async () => {
  catalogueFolder = temporaryFolder('catalogue');
  await writeCatalogue(catalogueFolder, catalogue);
  server = await startCatalogueServer(catalogueFolder);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
  removeFolder(catalogueFolder);
});

beforeEach(async () => {
  deviceRoot = temporaryFolder('root');
  app = await startApp(deviceRoot, server.url);
});

afterEach(async () => {
  const problems = view?.problems ?? [];
  await view?.close();
  view = undefined;
  await app?.stop();
  removeFolder(deviceRoot);
  assert.deepEqual(problems, [], 'no script errors, console errors or dialogs');
});

async function show(viewport, names = allNames) {
  await view?.close();
  view = await openPage(browser, app, viewport);
  await expectRows(view.page, names);
  return view.page;
}

// The open recipe's inline title.
function recipeTitle(page, name) {
  return page.locator('.ui-title', {hasText: name});
}

function favoriteStar(page) {
  return page.locator('.ui-navigation-bar button:has([data-symbol^="star"])').last();
}

function rowStar(page, name) {
  return page.locator('.ui-list .ui-navigation-link', {hasText: name})
      .locator('[data-symbol="star.fill"]');
}

async function openRow(page, name) {
  await page.locator('.ui-list .ui-navigation-link', {hasText: name}).click();
  await recipeTitle(page, name).waitFor();
}

function notes(page) {
  return page.getByRole('textbox', {name: 'Notes'});
}

test('a deep link opens the recipe in the stack and in the split view', async () => {
  for (const [viewport, layout] of [[compact, 'compact'], [split, 'split']]) {
    const page = await show(viewport);
    await openURL(deviceRoot, 'ombrirecipes://recipe/A03');
    await recipeTitle(page, 'Zinc Roofs').waitFor();
    await page.getByText('GR IV', {exact: true}).waitFor();
    if (layout === 'compact') {
      await page.getByRole('button', {name: 'Back'}).waitFor();
    } else {
      await page.locator('.ui-split-detail').getByText('Zinc Roofs').first().waitFor();
      await page.locator('.ui-split-sidebar .ui-navigation-link.ui-selected',
                         {hasText: 'Zinc Roofs'}).waitFor();
    }
  }
});

test('a red star and a note made on the detail screen show in the list and outlive a reload ' +
         'and a restart',
     async () => {
       let page = await show(compact);
       await openRow(page, 'Harbour Morning');
       await page.getByText('+3', {exact: true}).waitFor();
       await favoriteStar(page).click();
       await page.getByRole('button', {name: 'Remove from Favorites'}).waitFor();
       await page.getByRole('button', {name: 'red', exact: true}).click();
       await page.getByRole('button', {name: 'Remove from Favorites'}).waitFor({state: 'detached'});
       await favoriteStar(page).locator('.ui-fg-red[data-symbol="star.fill"]').waitFor();
       await notes(page).click();
       await notes(page).pressSequentially('Meter for the shadows', {delay: 20});
       await page.getByRole('button', {name: 'Back'}).click();
       await rowStar(page, 'Harbour Morning').and(page.locator('.ui-fg-red')).waitFor();
       assert.equal(await rowStar(page, 'Zinc Roofs').count(), 0);

       // Favourites come first.
       const listed = ['Harbour Morning', ...allNames.filter((name) => name !== 'Harbour Morning')];
       for (const restart of [false, true]) {
         if (restart) {
           await view.close();
           view = undefined;
           await app.stop();
           app = await startApp(deviceRoot, server.url);
           page = await show(compact, listed);
         } else {
           await page.reload();
           await expectRows(page, listed);
         }
         await rowStar(page, 'Harbour Morning').and(page.locator('.ui-fg-red')).waitFor();
         await openRow(page, 'Harbour Morning');
         assert.equal(await notes(page).inputValue(), 'Meter for the shadows');
         await page.getByRole('button', {name: 'Back'}).click();
       }
     });

test('hostile names show as text and run nothing, in the list and on the detail screen',
     async () => {
       const page = await show(split);
       for (const name of [scriptName, attributeName]) {
         await page.locator('.ui-split-sidebar .ui-navigation-link', {hasText: name}).click();
         await page.locator('.ui-split-detail .ui-title', {hasText: name}).waitFor();
         await page.locator('.ui-split-sidebar .ui-navigation-link.ui-selected', {hasText: name})
             .waitFor();
       }
       assert.equal(await page.locator('img[src="x"], script:not([src])').count(), 0,
                    'no element made from a name');
       assert.equal(await page.locator('[onmouseover], [onerror]').count(), 0,
                    'no handler attribute made from an id');
       await page.getByRole('searchbox', {name: 'Search'}).fill('<IMG SRC');
       await expectRows(page, [attributeName]);
     });
