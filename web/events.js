// One WebSocket to the service's events for the whole panel. Subscribers name a message type
// ("lines", "state", "sample", "answer", "hello"); after a drop it reconnects with the last
// line it had (after=), waiting longer after each failure, and tells "reset" subscribers when
// the service could not continue where it left off (it restarted: its log began again).
const kFirstDelay = 500;
const kLongestDelay = 15000;

export function createEvents(onLink) {
  const subscribers = new Map();
  let socket = null;
  let after = null;  // the last output line seen
  let delay = kFirstDelay;
  let timer = null;
  let running = false;

  function emit(kind, message) {
    for (const fn of [...(subscribers.get(kind) ?? [])]) {
      try {
        fn(message);
      } catch (error) {
        console.error(error);
      }
    }
  }

  function take(message) {
    if (message.type === "hello") {
      if (after !== null && message.after < after) {
        after = message.after;
        emit("reset", message);
      }
      after = message.after;
      emit("hello", message);
      if (message.state) emit("state", { type: "state", ...message.state });
      return;
    }
    if (message.type === "lines" && typeof message.last === "number") after = message.last;
    emit(message.type, message);
  }

  function connect() {
    timer = null;
    const scheme = location.protocol === "https:" ? "wss:" : "ws:";
    const query = after !== null ? `?after=${after}` : "";
    const ws = new WebSocket(`${scheme}//${location.host}/api/events${query}`);
    socket = ws;
    ws.onopen = () => {
      delay = kFirstDelay;
      onLink?.(true);
    };
    ws.onmessage = (event) => {
      let message;
      try {
        message = JSON.parse(event.data);
      } catch {
        return;
      }
      if (message && typeof message.type === "string") take(message);
    };
    ws.onclose = () => {
      if (socket !== ws) return;
      socket = null;
      if (!running) return;
      onLink?.(false);
      timer = setTimeout(connect, delay);
      delay = Math.min(delay * 2, kLongestDelay);
    };
  }

  return {
    on(kind, fn) {
      if (!subscribers.has(kind)) subscribers.set(kind, new Set());
      subscribers.get(kind).add(fn);
      return () => subscribers.get(kind)?.delete(fn);
    },
    start() {
      if (running) return;
      running = true;
      connect();
    },
    stop() {
      running = false;
      if (timer) clearTimeout(timer);
      timer = null;
      const ws = socket;
      socket = null;
      ws?.close();
      after = null;
    },
    connected: () => socket !== null && socket.readyState === WebSocket.OPEN,
  };
}
