#!/usr/bin/env lua
-- A priority queue and a few helpers, written to exercise Lua's syntax.

--[[
Long comments open with --[[ and close with two brackets.
]]

--[==[ a leveled long comment ]] still inside ]==]

local M = {}
M.__index = M

local floor, insert = math.floor, table.insert
local MAX <const> = 2^31 - 1
local hex, hexf = 0xFF, 0x1p4
local float, exp = 3.25, 1.5e-3
local big = 6E+2
local s1 = "double \"quoted\" \t tab \n newline \\ \65 \x41 \u{263A} \z
           continued"
local s2 = 'single \'quoted\' string'
local s3 = [[long
string with "quotes" and no \n escapes]]
local s4 = [==[leveled ]] long string]==]

function M.new(cmp)
  return setmetatable({ heap = {}, size = 0, cmp = cmp or function(a, b) return a < b end }, M)
end

function M:push(value)
  self.size = self.size + 1
  local heap, i = self.heap, self.size
  heap[i] = value
  while i > 1 do
    local parent = floor(i / 2)
    if self.cmp(heap[i], heap[parent]) then
      heap[i], heap[parent] = heap[parent], heap[i]
      i = parent
    else
      break
    end
  end
end

function M:pop()
  if self.size == 0 then return nil end
  local heap = self.heap
  local top = heap[1]
  heap[1] = heap[self.size]
  heap[self.size] = nil
  self.size = self.size - 1
  local i = 1
  repeat
    local l, r, smallest = 2 * i, 2 * i + 1, i
    if l <= self.size and self.cmp(heap[l], heap[smallest]) then smallest = l end
    if r <= self.size and self.cmp(heap[r], heap[smallest]) then smallest = r end
    if smallest == i then break end
    heap[i], heap[smallest] = heap[smallest], heap[i]
    i = smallest
  until false
  return top
end

local function map(t, f)
  local out = {}
  for i, v in ipairs(t) do out[i] = f(v) end
  return out
end

local function count(t)
  local n = 0
  for _ in pairs(t) do n = n + 1 end
  return n
end

local function varargs(...)
  local packed = table.pack(...)
  return select("#", ...), packed.n
end

local q = M.new()
for _, v in ipairs({ 5, 3, 8, 1, 9, 2 }) do q:push(v) end
local sorted = {}
while q.size > 0 do insert(sorted, q:pop()) end
print(table.concat(map(sorted, tostring), ", "))

for i = 10, 1, -2 do
  if i % 4 == 0 and not (i == 8) then
    goto continue
  elseif i ~= 6 or i >= 100 then
    io.write(i, " ")
  end
  ::continue::
end
print()

local t = { [1] = "one", two = 2, ["three"] = 3.0, nested = { a = { b = true } } }
print(#t, count(t), t.nested.a.b, t["three"] // 1, 7 % 3, 2 ^ 10, 5 & 3, 5 | 3, 5 ~ 3, ~5, 1 << 4, 256 >> 4)
print(s1 .. s2, #s3, s4:upper(), string.format("%q %5.2f", s2, float))
print(varargs(1, nil, 3), hex, hexf, exp, big, MAX, nil == false, type(print))

local co = coroutine.create(function(a)
  local b = coroutine.yield(a + 1)
  return b * 2
end)
print(coroutine.resume(co, 1))
print(coroutine.resume(co, 10))

local ok, err = pcall(error, { code = 42 })
if not ok then print("error code", err.code) end

local mt = setmetatable({}, {
  __add = function(a, b) return a.v + b.v end,
  __tostring = function() return "mt" end,
  __call = function(self, x) return x * 2 end,
})
print(tostring(mt), mt(21), rawget(mt, "v"), _G.print == print, _VERSION)

return M
