"""A small VT100/xterm screen: enough of the terminal to check what the console draws.

It keeps a grid of characters with their SGR colours, the cursor with xterm's
deferred wrap at the last column, a scrolling region, the saved cursor, the
cursor's visibility and style, and it answers cursor position reports.
"""


class Screen:
    def __init__(self, rows, cols):
        self.rows, self.cols = rows, cols
        self.cells = [[(" ", None, None) for _ in range(cols)] for _ in range(rows)]
        self.row = self.col = 0
        self.wrap_pending = False
        self.top, self.bottom = 0, rows - 1
        self.fg = self.bg = None
        self.saved = (0, 0, None, None)
        self.cursor_visible = True
        self.cursor_style = 0
        self.answers = []          # bytes the terminal sends back (cursor reports)
        self.position_requests = 0
        self._state = "text"
        self._sequence = ""

    # ---- reading the screen ---------------------------------------------------------

    def line(self, r):
        """Row r (0-based) without trailing blanks."""
        return "".join(c for c, _, _ in self.cells[r]).rstrip()

    def lines(self):
        text = [self.line(r) for r in range(self.rows)]
        while text and not text[-1]:
            text.pop()
        return text

    def colours(self, r, c):
        _, fg, bg = self.cells[r][c]
        return fg, bg

    # ---- writing ----------------------------------------------------------------------

    def feed(self, data):
        for byte in data:
            ch = chr(byte)
            if self._state == "text":
                self._text(ch)
            elif self._state == "escape":
                self._escape(ch)
            else:
                self._csi(ch)

    def _text(self, ch):
        if ch == "\x1b":
            self._state = "escape"
        elif ch == "\r":
            self.col, self.wrap_pending = 0, False
        elif ch == "\n":
            self._line_feed()
        elif ch == "\b":
            self.col, self.wrap_pending = max(0, self.col - 1), False
        elif ch >= " ":
            if self.wrap_pending:
                self.col, self.wrap_pending = 0, False
                self._line_feed()
            self.cells[self.row][self.col] = (ch, self.fg, self.bg)
            if self.col == self.cols - 1:
                self.wrap_pending = True
            else:
                self.col += 1

    def _line_feed(self):
        self.wrap_pending = False
        if self.row == self.bottom:
            self._scroll_up(1)
        elif self.row < self.rows - 1:
            self.row += 1

    def _blank(self):
        return (" ", self.fg, self.bg)

    def _scroll_up(self, n):
        for _ in range(n):
            del self.cells[self.top]
            self.cells.insert(self.bottom, [self._blank() for _ in range(self.cols)])

    def _scroll_down(self, n):
        for _ in range(n):
            del self.cells[self.bottom]
            self.cells.insert(self.top, [self._blank() for _ in range(self.cols)])

    def _escape(self, ch):
        self._state = "text"
        if ch == "[":
            self._state, self._sequence = "csi", ""
        elif ch == "7":
            self.saved = (self.row, self.col, self.fg, self.bg)
        elif ch == "8":
            self.row, self.col, self.fg, self.bg = self.saved
            self.wrap_pending = False

    def _csi(self, ch):
        if not ("@" <= ch <= "~"):
            self._sequence += ch
            return
        self._state = "text"
        body = self._sequence
        private = body.startswith("?")
        intermediate = body.endswith(" ")
        body = body.strip("? ")
        params = [int(p) if p else 0 for p in body.split(";")] if body else []

        def p(i, default):
            return params[i] if len(params) > i and params[i] else default

        if private and ch in "hl" and params == [25]:
            self.cursor_visible = ch == "h"
        elif intermediate and ch == "q":
            self.cursor_style = p(0, 0)
        elif ch in "Hf":
            self.row = min(p(0, 1), self.rows) - 1
            self.col = min(p(1, 1), self.cols) - 1
            self.wrap_pending = False
        elif ch == "G":  # the line editor moves along its line this way
            self.col = min(p(0, 1), self.cols) - 1
            self.wrap_pending = False
        elif ch == "J" and p(0, 0) == 2:
            self.cells = [[self._blank() for _ in range(self.cols)] for _ in range(self.rows)]
        elif ch == "K" and p(0, 0) == 2:
            self.cells[self.row] = [self._blank() for _ in range(self.cols)]
        elif ch == "m":
            for code in params or [0]:
                if code == 0:
                    self.fg = self.bg = None
                elif 30 <= code <= 37 or 90 <= code <= 97:
                    self.fg = code
                elif 40 <= code <= 47 or 100 <= code <= 107:
                    self.bg = code
        elif ch == "r":
            self.top, self.bottom = p(0, 1) - 1, p(1, self.rows) - 1
            self.row = self.col = 0
            self.wrap_pending = False
        elif ch == "S":
            self._scroll_up(p(0, 1))
        elif ch == "T":
            self._scroll_down(p(0, 1))
        elif ch == "n" and p(0, 0) == 6:
            self.position_requests += 1
            self.answers.append(f"\x1b[{self.row + 1};{self.col + 1}R".encode())
