#!/usr/bin/env ruby
# frozen_string_literal: true
# A small inventory tool, written to walk through most of Ruby's syntax.

=begin
Block comments start with =begin at the first column
and run until =end.
=end

require 'json'
require_relative "lib/helpers"

module Inventory
  VERSION = "1.4.2"
  MAX_ITEMS = 1_000
  RATIO = 3.14e-2
  MASK = 0xFF_FF
  BITS = 0b1010_1010
  PERMS = 0o755
  OLD_PERMS = 0755
  RATE = 2r
  IMAG = 3i

  class Error < StandardError; end

  # An item on a shelf.
  class Item
    include Comparable
    extend Forwardable
    attr_reader :name, :price
    attr_accessor :count

    @@created = 0
    $last_item = nil

    def initialize(name, price = 0.0, count: 1, **opts, &block)
      @name = name.to_s.strip
      @price = Float(price)
      @count = count
      @tags = opts.fetch(:tags) { [] }
      @@created += 1
      $last_item = self
      yield self if block_given?
    end

    def <=>(other)
      [price, name] <=> [other.price, other.name]
    end

    def total = price * count

    def to_s
      "#{name} x#{count} at #{'%.2f' % price} (#{@tags.join(', ')})"
    end

    def self.created
      @@created
    end

    def empty?
      count.zero?
    end

    def restock!(n)
      raise Error, "negative restock: #{n}" if n.negative?
      @count += n
      self
    end

    protected

    def secret_code
      name.bytes.sum % 97
    end

    private

    def log(msg) = $stderr.puts("[item] #{msg}")
  end

  class Shelf
    def initialize
      @items = {}
    end

    def <<(item)
      @items[item.name.to_sym] = item
      self
    end

    def [](key) = @items[key.to_sym]

    def each(&)
      @items.each_value(&)
    end

    def cheap(limit: 10)
      @items.values.select { |i| i.price < limit }.sort_by(&:price)
    end

    def report
      lines = @items.map do |key, item|
        case item.count
        when 0 then "#{key}: out"
        when 1..5 then "#{key}: low (#{item.count})"
        when Integer then "#{key}: ok"
        else "#{key}: ?"
        end
      end
      lines.join("\n")
    end
  end
end

shelf = Inventory::Shelf.new
shelf << Inventory::Item.new("tea", 3.5, count: 4, tags: %w[drink hot])
shelf << Inventory::Item.new(:mug, "7.25") { |i| i.count = 0 }
shelf << Inventory::Item.new('spoon', 0.99, count: 120)

symbols = %i[alpha beta gamma]
words = %w(one two three)
quoted = %q{single 'quoted' #{not interpolated}}
interp = %Q[double "quoted" #{symbols.first}]
shell = `echo hello`
shell2 = %x(ls -1 /tmp)
regex = /^(?<word>[a-z]+)\s+\d{2,}$/i
regex2 = %r{/usr/(local/)?bin}x
sym = :"quoted symbol"
sym2 = :plain_symbol
char = ?a
escapes = "tab\tnewline\nunicode\u00e9 hex\x41 octal\101 quote\" backslash\\"
single = 'it''s \'escaped\' and \\ but not \n'
range = (1..10).step(2).to_a
excl = (1...10)
hash = { key: "value", "other" => 42, nil => false, sym => [1, 2, 3] }
lam = ->(x, y = 2) { x ** y }
prc = proc { |a, *rest, b: 1| [a, rest, b] }

text = <<~HEREDOC
  Indented heredoc with #{shelf[:tea]} interpolation
    and \t escapes kept.
HEREDOC

raw = <<-'RAW'
    Raw heredoc: #{nothing} happens here \n
    RAW

sql = <<SQL.strip
SELECT * FROM items WHERE count > #{Inventory::MAX_ITEMS}
SQL

def fib(n)
  return n if n < 2
  fib(n - 1) + fib(n - 2)
end

def divide(a, b)
  a / b
rescue ZeroDivisionError => e
  warn "cannot divide: #{e.message}"
  Float::INFINITY
else
  :never
ensure
  puts "divided"
end

begin
  shelf[:mug].restock!(-1)
rescue Inventory::Error, ArgumentError => err
  puts err.message
  retry if false
end

numbers = [3, 1, 4, 1, 5, 9, 2, 6]
numbers.each_with_index do |n, i|
  next if n.odd?
  break if i > 6
  puts "#{i}: #{n}"
end

total = 0
while total < 100
  total += numbers.sample || 1
end
until total.zero?
  total -= 10
  total = 0 if total.negative?
end
for x in 1..3 do print x, " " end
puts

loop do
  redo_count = 0
  break unless redo_count.positive?
end

unless shelf[:tea].nil?
  puts shelf[:tea]
end

value = shelf[:spoon]&.total
flag = defined?(value) && !value.nil? and true or false
puts value.to_s.then { _1.reverse }
puts numbers.map { it * 2 }.inspect

obj = Object.new
class << obj
  def greet = "hi from singleton"
end
puts obj.greet

Point = Struct.new(:x, :y) do
  def +(other) = Point.new(x + other.x, y + other.y)
end
p Point.new(1, 2) + Point.new(3, 4)

case [1, [2, 3]]
in [Integer => a, [b, *c]]
  puts "matched #{a} #{b} #{c}"
in { name: String => name }
  puts name
end

alias old_fib fib
undef old_fib if respond_to?(:old_fib, true)
puts __FILE__, __LINE__, __method__.inspect
puts self.class, true & false, nil.to_a.inspect
printf("%05d|%-6s|\n", 42, "ok")
$stdout.write(JSON.generate(hash.transform_keys(&:to_s)), "\n")

__END__
Everything after __END__ is data, read through DATA.
