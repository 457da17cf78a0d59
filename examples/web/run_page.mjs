// Loads a page in headless Chromium (WebGL 2 on SwiftShader) through the DevTools protocol and waits
// until the page's #saved element holds the program's results (examples/web/index.html fills it when the
// program ends), then prints that JSON on standard output; the page's console goes to standard error.
// usage: node --experimental-websocket run_page.mjs URL [timeoutSeconds]
import { spawn } from 'node:child_process';

const [url, timeoutText = '600'] = process.argv.slice(2);
const port = 9300 + Math.floor(Math.random() * 600);
const chromium = spawn('chromium', ['--headless=new', '--no-sandbox', '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader', '--autoplay-policy=no-user-gesture-required', `--remote-debugging-port=${port}`,
  '--remote-debugging-address=127.0.0.1', 'about:blank'], { stdio: 'ignore' });
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function pageSocket() {
  for (let i = 0; i < 100; ++i) {
    try {
      const targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
      const page = targets.find((target) => target.type === 'page');
      if (page) return page.webSocketDebuggerUrl;
    } catch (error) { /* not listening yet */ }
    await sleep(200);
  }
  throw new Error('Chromium did not start');
}

async function main() {
  const socket = new WebSocket(await pageSocket());
  await new Promise((resolve) => socket.addEventListener('open', resolve));
  let nextId = 0;
  const waiting = new Map();
  socket.addEventListener('message', (event) => {
    const message = JSON.parse(event.data);
    if (message.id !== undefined && waiting.has(message.id)) {
      waiting.get(message.id)(message.result);
      waiting.delete(message.id);
    } else if (message.method === 'Runtime.consoleAPICalled') {
      process.stderr.write(message.params.args.map((arg) => arg.value ?? arg.description).join(' ') + '\n');
    } else if (message.method === 'Runtime.exceptionThrown') {
      process.stderr.write('page exception: ' + JSON.stringify(message.params.exceptionDetails.exception?.description) + '\n');
    }
  });
  const send = (method, params = {}) => new Promise((resolve) => {
    const id = ++nextId;
    waiting.set(id, resolve);
    socket.send(JSON.stringify({ id, method, params }));
  });
  await send('Runtime.enable');
  await send('Page.navigate', { url });
  const deadline = Date.now() + Number(timeoutText) * 1000;
  while (Date.now() < deadline) {
    await sleep(500);
    const result = await send('Runtime.evaluate', {
      expression: "(document.getElementById('saved') || {}).textContent || ''", returnByValue: true });
    const text = result?.result?.value;
    if (text) {
      process.stdout.write(text + '\n');
      return 0;
    }
  }
  process.stderr.write('run_page: the page did not finish in time\n');
  return 1;
}

main().then((code) => { chromium.kill(); process.exit(code); },
  (error) => { process.stderr.write(String(error) + '\n'); chromium.kill(); process.exit(1); });
