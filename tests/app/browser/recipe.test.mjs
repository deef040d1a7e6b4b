// One recipe end to end: opened by a deep link in both layouts, opened from the list to take a
// coloured star and a note that outlive a reload and a restart, and hostile names shown as
// plain text.
import {test} from 'node:test';
import assert from 'node:assert/strict';

import {
  appSuite, compact, expectRows, openPage, openURL, recipe, split, startApp, writeCatalogue,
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

const suite = appSuite({writeFiles: (folder) => writeCatalogue(folder, catalogue)});

async function show(viewport, names = allNames) {
  await suite.view?.close();
  suite.view = await openPage(suite.browser, suite.app, viewport);
  await expectRows(suite.view.page, names);
  return suite.view.page;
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

test('a deep link opens the recipe in the stack and in the split suite.view', async () => {
  for (const [viewport, layout] of [[compact, 'compact'], [split, 'split']]) {
    const page = await show(viewport);
    await openURL(suite.deviceRoot, 'ombrirecipes://recipe/A03');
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
           await suite.view.close();
           suite.view = undefined;
           await suite.app.stop();
           suite.app = await startApp(suite.deviceRoot, suite.server.url);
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

test('the colour picker opens in view however far the recipe is scrolled, in both layouts',
     async () => {
       for (const [viewport, layout] of [[{...compact, height: 480}, 'compact'],
                                         [{...split, height: 480}, 'split']]) {
         const page = await show(viewport);
         if (layout === 'compact') {
           await openRow(page, 'Harbour Morning');
         } else {
           await page.locator('.ui-split-sidebar .ui-navigation-link', {hasText: 'Harbour Morning'})
               .click();
         }
         const shown = page.locator('.ui-page:not([hidden])').last();
         await notes(page).scrollIntoViewIfNeeded();
         const bar = await shown.locator('.ui-navigation-bar').boundingBox();
         const samples = await shown.getByText('Samples', {exact: true}).boundingBox();
         const barBottom = bar.y + bar.height;
         assert.ok(samples.y + samples.height <= barBottom, 'the top of the page is out of view');

         await favoriteStar(page).click();
         for (const name of ['Remove from Favorites', 'red']) {
           const box = await page.getByRole('button', {name, exact: true}).boundingBox();
           const isInView = box.y >= barBottom && box.y + box.height <= viewport.height &&
                            box.x >= bar.x && box.x + box.width <= bar.x + bar.width;
           assert.ok(isInView, `${layout}: "${name}" at ${JSON.stringify(box)} lies in view ` +
                                   `below the bar ${JSON.stringify(bar)}`);
         }
         // Leaves the list in its first order for the next layout.
         await page.getByRole('button', {name: 'Remove from Favorites'}).click();
         await favoriteStar(page).locator('[data-symbol="star"]').waitFor();
       }
     });
