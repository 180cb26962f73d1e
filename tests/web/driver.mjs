// A player's two thumbs for the browser tests: one finger on the speed lever and one on the
// brake lever, both held down for the whole ride, moved up and down as a driver would, by
// what the cab shows (the page's test probe: speed, the distance to the next stop sign).
import { query, waitFor, Fingers } from './browser.mjs';

const SPEED = 0, BRAKE = 1, TAP = 5;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Where a lever's handle stands for a value: its track is found from the handle's place at
// rest (value 0) and after a first push.
class Lever {
  constructor(fingers, id, start) {
    this.fingers = fingers;
    this.id = id;
    this.x = start.x;
    this.y0 = start.y;  // the handle at value 0
    this.length = null;  // CSS pixels from 0 to 1 (up the screen)
    this.target = 0;
  }
  // Puts the finger on the handle where it stands now.
  async grab(reading) {
    this.target = reading.value;
    await this.fingers.press(this.id, this.x, reading.y);
  }
  async release() {
    if (this.fingers.down.has(this.id)) await this.fingers.lift(this.id);
  }
  learn(reading) {
    if (this.length === null && reading.value > 0.05) this.length = (this.y0 - reading.y) / reading.value;
  }
  async set(value) {
    value = Math.max(0, Math.min(1, value));
    if (Math.abs(value - this.target) < 0.02) return;
    this.target = value;
    const length = this.length ?? 120;  // a first guess, corrected once the handle moved
    // A little past either end so that the end is reached for sure.
    const v = value >= 1 ? 1.1 : value <= 0 ? -0.1 : value;
    await this.fingers.move(this.id, this.x, this.y0 - v * length);
  }
}

// The first start asks whether the game may use the network: the tests say no (they have no
// network to offer anyway).
export async function declineNetwork(page, fingers) {
  const o = await query(page, 'object DeclineNetwork');
  if (!o) return false;
  await fingers.tap(o.x, o.y, TAP);
  await waitFor('the network question to close', async () => !(await query(page, 'object DeclineNetwork')));
  return true;
}

export async function tapObject(page, fingers, name, timeout = 30000) {
  await declineNetwork(page, fingers);
  const o = await waitFor(`'${name}' on the screen`, () => query(page, 'object ' + name), { timeout });
  await fingers.tap(o.x, o.y, TAP);
  return o;
}

// Drives the loaded ride until the page reports `until` (an event type), holding both
// levers with two fingers at once. `onStop(cab)` runs at each stop (the doors). Returns
// the events seen.
export async function driveByTouch(page, { until = 'win', timeout = 240000, cruiseKmh = 85, onStop, log = () => {} } = {}) {
  const fingers = await Fingers.on(page);
  const cab0 = await waitFor('the cab', () => query(page, 'cab'), { timeout: 30000 });
  const speed = new Lever(fingers, SPEED, cab0.speed);
  const brake = new Lever(fingers, BRAKE, cab0.brake);
  let grabbed = false;
  let lastModalTap = 0;
  let handledStops = 0;
  const passed = new Set();  // stations stopped at: their signs no longer count
  let bothHeld = false;
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    const [events, cabRaw] = await Promise.all([page.evaluate(() => window.metrocabEvents), query(page, 'cab ' + [...passed].join('|'))]);
    const last = events.find((e) => e.type === until || e.type === 'lose');
    if (last) {
      for (const id of [SPEED, BRAKE]) if (fingers.down.has(id)) await fingers.lift(id);
      if (last.type === 'lose') throw new Error(`the ride was lost: ${last.text}`);
      return { events, bothHeld };
    }
    const cab = cabRaw;
    if (!cab) {
      await sleep(100);
      continue;
    }
    // Modal screens take a tap (the tutorial's panels, an achievement's close button): the
    // thumbs come off the levers for it, as a player's would.
    const modal = cab.popup || cab.tutorial;
    if (modal) {
      if (grabbed) {
        await speed.release();
        await brake.release();
        grabbed = false;
      }
      if (Date.now() - lastModalTap > 500) {
        lastModalTap = Date.now();
        await fingers.tap(modal.x, modal.y, TAP);
      }
      await sleep(100);
      continue;
    }
    if (!grabbed) {
      await speed.grab(cab.speed);
      await brake.grab(cab.brake);
      grabbed = true;
    }
    bothHeld ||= fingers.down.has(SPEED) && fingers.down.has(BRAKE);
    speed.learn(cab.speed);
    brake.learn(cab.brake);

    // Standing at a stop the game counted: the doors (onStop), then on to the next sign.
    const stops = events.filter((e) => e.type === 'stop').length;
    if (stops > handledStops && cab.kmh < 0.5) {
      handledStops = stops;
      for (const e of events) if (e.type === 'stop') passed.add(e.station);
      if (onStop) {
        await speed.release();
        await brake.release();
        grabbed = false;
        await onStop(cab, fingers);
        continue;
      }
    }
    // Speed wanted: cruise, less near the next sign so that full braking stops on it.
    const d = cab.sign === null ? Infinity : cab.ahead ? cab.sign : -cab.sign;
    const mps = cab.kmh / 3.6;
    let want = cruiseKmh;
    if (d < Infinity) want = Math.min(want, 3.6 * Math.sqrt(2 * 0.7 * Math.max(0, d - 10)) + 6);
    if (d < 12) want = Math.min(want, 7);
    if (d < 2.5) want = 0;
    log({ kmh: cab.kmh, d, want });
    if (want === 0) {
      await speed.set(0);
      await brake.set(mps > 0.3 ? 1 : 0.6);
    } else if (cab.kmh < want - 1.5) {
      await brake.set(0);
      await speed.set(want - cab.kmh > 10 ? 1 : 0.5);
    } else if (cab.kmh > want + 1.5) {
      await speed.set(0);
      await brake.set(cab.kmh > want + 8 ? 1 : 0.5);
    } else {
      await speed.set(0);
      await brake.set(0);
    }
    await sleep(50);
  }
  throw new Error(`no '${until}' within ${timeout / 1000} s`);
}
