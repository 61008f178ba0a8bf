//! Crate-level doc comment: a few shapes and a tiny parser.
//! Written to touch most of Rust's lexical forms.

#![allow(dead_code)]
#![cfg_attr(test, deny(warnings))]

use std::collections::{BTreeMap, HashMap};
use std::fmt::{self, Display, Formatter};
use std::sync::{Arc, Mutex};

/* A block comment /* with a nested one */ still inside */

/// A shape with an area.
pub trait Shape: Display + Send + Sync {
    const SIDES: u32;
    fn area(&self) -> f64;
    fn name(&self) -> &'static str {
        "shape"
    }
}

#[derive(Debug, Clone, Copy, PartialEq, Default)]
pub struct Circle {
    pub radius: f64,
}

#[derive(Debug, Clone, PartialEq)]
pub struct Polygon<'a, T: Copy + Into<f64>> {
    points: Vec<(T, T)>,
    label: &'a str,
}

pub enum Token {
    Number(i64),
    Float(f64),
    Ident(String),
    Op { sym: char, prec: u8 },
    Eof,
}

impl Shape for Circle {
    const SIDES: u32 = 0;
    fn area(&self) -> f64 {
        std::f64::consts::PI * self.radius.powi(2)
    }
    fn name(&self) -> &'static str {
        "circle"
    }
}

impl Display for Circle {
    fn fmt(&self, f: &mut Formatter<'_>) -> fmt::Result {
        write!(f, "Circle(r={:.3})", self.radius)
    }
}

impl<'a, T> Polygon<'a, T>
where
    T: Copy + Into<f64>,
{
    pub fn new(label: &'a str) -> Self {
        Self { points: Vec::new(), label }
    }

    pub fn push(&mut self, x: T, y: T) -> &mut Self {
        self.points.push((x, y));
        self
    }

    /// Shoelace formula.
    pub fn area(&self) -> f64 {
        let n = self.points.len();
        if n < 3 {
            return 0.0;
        }
        let mut sum = 0f64;
        for i in 0..n {
            let (x1, y1) = self.points[i];
            let (x2, y2) = self.points[(i + 1) % n];
            sum += x1.into() * y2.into() - x2.into() * y1.into();
        }
        (sum / 2.0).abs()
    }
}

const LIMIT: usize = 1_000_000;
static GREETING: &str = "hello";
static mut COUNTER: u64 = 0;

fn numbers() -> [i128; 10] {
    [
        42,
        -17,
        0xdead_beef,
        0o777,
        0b1010_0101,
        1_000i128,
        7u8 as i128,
        255_u8 as i128,
        i64::MAX as i128,
        i128::MIN,
    ]
}

fn floats() -> Vec<f64> {
    vec![3.14, 2.5e10, 1e-7, 6.02E+23, 1f64, 2.0_f64, 0.1f32 as f64, 1_000.000_1]
}

fn strings() -> Vec<String> {
    let plain = "tab\t newline\n quote\" backslash\\ nul\0";
    let unicode = "\u{1F600} \u{e9} \x41";
    let raw = r"C:\no\escapes\here";
    let raw_hashes = r#"a "quoted" word"#;
    let raw_more = r##"contains "# inside"##;
    let bytes = b"bytes\x00\xff";
    let raw_bytes = br"raw\bytes";
    let c_str = c"c string";
    let multi = "line one
line two \
    continued";
    let ch = 'x';
    let esc = '\n';
    let uni = '\u{263A}';
    let byte = b'a';
    let quote = '\'';
    vec![
        plain.to_owned(),
        unicode.into(),
        raw.to_string(),
        raw_hashes.to_string(),
        raw_more.to_string(),
        format!("{:?}{:?}{:?}", bytes, raw_bytes, c_str),
        multi.to_string(),
        format!("{ch}{esc}{uni}{byte}{quote}"),
    ]
}

fn tokenize(input: &str) -> Result<Vec<Token>, String> {
    let mut out = Vec::with_capacity(input.len() / 2);
    let mut chars = input.chars().peekable();
    'outer: while let Some(&c) = chars.peek() {
        match c {
            ' ' | '\t' => {
                chars.next();
            }
            '0'..='9' => {
                let mut s = String::new();
                while let Some(&d) = chars.peek() {
                    if d.is_ascii_digit() || d == '.' {
                        s.push(d);
                        chars.next();
                    } else {
                        break;
                    }
                }
                if s.contains('.') {
                    out.push(Token::Float(s.parse().map_err(|e| format!("{e}"))?));
                } else {
                    out.push(Token::Number(s.parse::<i64>().map_err(|e| e.to_string())?));
                }
            }
            c if c.is_alphabetic() => {
                let ident: String = chars.by_ref().take_while(|c| c.is_alphanumeric()).collect();
                out.push(Token::Ident(ident));
            }
            '+' | '-' | '*' | '/' => {
                let prec = if matches!(c, '*' | '/') { 2 } else { 1 };
                out.push(Token::Op { sym: c, prec });
                chars.next();
            }
            ';' => break 'outer,
            other => return Err(format!("unexpected {other:?}")),
        }
    }
    out.push(Token::Eof);
    Ok(out)
}

macro_rules! square {
    ($x:expr) => {
        $x * $x
    };
    ($($x:expr),+ $(,)?) => {
        ($(square!($x)),+)
    };
}

async fn fetch(id: u32) -> Option<u32> {
    if id % 2 == 0 { Some(id) } else { None }
}

unsafe fn bump() -> u64 {
    COUNTER += 1;
    COUNTER
}

pub(crate) fn dyn_area(shapes: &[Box<dyn Shape>]) -> f64 {
    shapes.iter().map(|s| s.area()).sum()
}

fn generic<T, U>(t: T, u: &mut U) -> impl Fn(i32) -> i32 + '_
where
    T: Into<i32>,
    U: Default + ?Sized,
{
    let base: i32 = t.into();
    move |x| x + base
}

fn main() {
    let shared = Arc::new(Mutex::new(HashMap::<String, u32>::new()));
    {
        let mut guard = shared.lock().unwrap();
        guard.insert("one".into(), 1);
        *guard.entry("two".to_owned()).or_insert(0) += 2;
    }
    let mut tree: BTreeMap<&str, f64> = BTreeMap::new();
    let c = Circle { radius: 1.5 };
    tree.insert(c.name(), c.area());
    let mut poly = Polygon::<i32>::new("square");
    poly.push(0, 0).push(4, 0).push(4, 4).push(0, 4);
    tree.insert(poly.label, poly.area());

    let toks = tokenize("12 + 3.5 * x;").unwrap_or_default();
    for t in &toks {
        let text = match t {
            Token::Number(n) if *n > 10 => format!("big {n}"),
            Token::Number(n) => n.to_string(),
            Token::Float(f) => format!("{f:>8.2}"),
            Token::Ident(ref s) => s.clone(),
            Token::Op { sym, .. } => sym.to_string(),
            Token::Eof => String::from("<eof>"),
        };
        println!("{text}");
    }
    let (a, b) = square!(3, 4);
    let x = unsafe { bump() };
    let closure = |v: &i32| -> bool { *v > 0 && *v <= 100 || false };
    let _ = numbers().iter().filter(|v| closure(&(**v as i32))).count();
    let _ = floats().into_iter().fold(0.0, |acc, v| acc + v);
    let _ = strings();
    let r = &mut 5;
    *r += a + b;
    let arr = [0u8; 16];
    let slice = &arr[2..=5];
    assert_eq!(slice.len(), 4, "slice of {} bytes", slice.len());
    let boxed: Box<dyn Fn() -> ()> = Box::new(|| ());
    boxed();
    loop {
        if x > 0 {
            break;
        }
        continue;
    }
    eprintln!("{:#?} {} {}", tree, LIMIT, GREETING);
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn circle_area() {
        assert!((Circle { radius: 1.0 }.area() - 3.14159).abs() < 1e-4);
    }
}
