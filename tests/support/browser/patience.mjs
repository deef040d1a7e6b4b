// How long a browser test waits for something that will happen (a frame, a file, a widget's
// face) before it gives up: long, so that only a fault ends a wait, never a busy machine.
export const patience = 300_000;

// Gives every wait and action on `page` that much patience.
export function withPatience(page) {
  page.setDefaultTimeout(patience);
  return page;
}
