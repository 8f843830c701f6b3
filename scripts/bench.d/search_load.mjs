// Search over a publisher's book of 5,000 pages of generated text, written through the content
// API as the editor would. Prints search_index_pages_per_s (pages written, each with a text
// block, and indexed per second) and search_p99_ms (99th percentile of 200 searches for a word of
// the generated text, with the prefix and folding rules of the real search).
import http from "node:http";

const [base, pagesText = "5000"] = process.argv.slice(2);
const PAGES = Number(pagesText);
const PAGES_PER_CHAPTER = 100;
const SEARCHES = 200;
const agent = new http.Agent({ keepAlive: true, maxSockets: 8 });

function call(token, method, path, body) {
  const payload = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((resolve, reject) => {
    const request = http.request(
      `${base}/api${path}`,
      {
        method,
        agent,
        headers: {
          "Content-Type": "application/json",
          ...(payload ? { "Content-Length": Buffer.byteLength(payload) } : {}),
          ...(token ? { Authorization: `Bearer ${token}` } : {}),
        },
      },
      (response) => {
        let text = "";
        response.on("data", (chunk) => (text += chunk));
        response.on("end", () => {
          if (response.statusCode >= 300) {
            reject(
              new Error(`${method} ${path}: ${response.statusCode} ${text}`),
            );
          } else {
            resolve(text ? JSON.parse(text) : null);
          }
        });
      },
    );
    request.on("error", reject);
    request.end(payload);
  });
}

// A deterministic vocabulary and page text, so that runs compare.
let seed = 7;
const random = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
const syllables = [
  "ka",
  "lo",
  "mi",
  "ne",
  "ru",
  "sa",
  "ti",
  "ve",
  "zo",
  "pa",
  "çe",
  "şı",
];
const vocabulary = Array.from({ length: 4000 }, () =>
  Array.from(
    { length: 2 + Math.floor(random() * 3) },
    () => syllables[Math.floor(random() * syllables.length)],
  ).join(""),
);
const pageText = () =>
  Array.from(
    { length: 120 },
    () => vocabulary[Math.floor(random() * vocabulary.length)],
  ).join(" ");

const { access_token: token } = await call(null, "POST", "/auth/login", {
  email: "editor@demo.quillara.test",
  password: "quillara-demo",
});
const book = await call(token, "POST", "/content/books", {
  title: { en: "Search bench" },
});

const started = performance.now();
for (let c = 0; c < PAGES / PAGES_PER_CHAPTER; c += 1) {
  const chapter = await call(token, "POST", "/content/chapters", {
    book_id: book.id,
    title: { en: `Chapter ${c + 1}` },
  });
  for (let p = 0; p < PAGES_PER_CHAPTER; p += 1) {
    const page = await call(token, "POST", "/content/pages", {
      chapter_id: chapter.id,
      title: { en: `Page ${c + 1}.${p + 1}` },
    });
    await call(token, "POST", "/content/components", {
      page_id: page.id,
      kind: "rich-text",
      payload: { html: { en: `<p>${pageText()}</p>` } },
    });
  }
}
const seconds = (performance.now() - started) / 1000;

const times = [];
for (let i = 0; i < SEARCHES; i += 1) {
  const word = vocabulary[Math.floor(random() * vocabulary.length)];
  const query = encodeURIComponent(word.slice(0, Math.max(3, word.length - 1)));
  const t = performance.now();
  await call(token, "GET", `/search?q=${query}&limit=20`);
  times.push(performance.now() - t);
}
times.sort((a, b) => a - b);
console.log(
  `bench: search_index_pages_per_s ${Math.round(PAGES / seconds)} pages/s`,
);
console.log(
  `bench: search_p99_ms ${times[Math.ceil(times.length * 0.99) - 1].toFixed(1)} ms`,
);
agent.destroy();
