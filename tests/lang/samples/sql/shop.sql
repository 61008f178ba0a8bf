-- A shop's schema and queries, written to exercise SQL's syntax.
/* A block comment
   over two lines */

CREATE TABLE IF NOT EXISTS customers (
    id          INTEGER PRIMARY KEY,
    name        VARCHAR(120) NOT NULL,
    email       TEXT UNIQUE,
    balance     NUMERIC(10, 2) DEFAULT 0.00,
    score       REAL DEFAULT 1.5e3,
    created_at  TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
    active      BOOLEAN DEFAULT TRUE
);

CREATE TABLE orders (
    id           BIGSERIAL PRIMARY KEY,
    customer_id  INTEGER REFERENCES customers (id) ON DELETE CASCADE,
    total        DECIMAL(12, 2) CHECK (total >= 0),
    status       CHAR(1) DEFAULT 'N',
    placed       DATE NOT NULL
);

CREATE INDEX orders_by_customer ON orders (customer_id, placed DESC);
CREATE UNIQUE INDEX customers_email ON customers (lower(email));

INSERT INTO customers (name, email, balance) VALUES
    ('Ann O''Brien', 'ann@example.org', 10.50),
    ('Bob "The Builder"', NULL, -3),
    ('Cé Unicode', 'ce@example.org', .75);

UPDATE customers SET balance = balance * 1.05, active = FALSE WHERE id IN (1, 2, 3) AND email IS NOT NULL;
DELETE FROM orders WHERE placed < DATE '2020-01-01' OR status = 'X';

SELECT c.name,
       COUNT(o.id)            AS orders,
       COALESCE(SUM(o.total), 0) AS spent,
       MAX(o.placed)          AS last_order,
       CASE WHEN SUM(o.total) > 1000 THEN 'gold'
            WHEN SUM(o.total) BETWEEN 100 AND 1000 THEN 'silver'
            ELSE 'bronze' END AS tier
  FROM customers AS c
  LEFT OUTER JOIN orders o ON o.customer_id = c.id
 WHERE c.active = TRUE
   AND c.name LIKE 'A%'
   AND c.created_at >= NOW() - INTERVAL '30 days'
 GROUP BY c.name
HAVING COUNT(o.id) > 0
 ORDER BY spent DESC, c.name ASC
 LIMIT 10 OFFSET 0;

WITH RECURSIVE numbers (n) AS (
    SELECT 1
    UNION ALL
    SELECT n + 1 FROM numbers WHERE n < 100
)
SELECT n, n % 3 AS rest, CAST(n AS VARCHAR(10)) || '!' AS label
  FROM numbers
 WHERE NOT EXISTS (SELECT 1 FROM orders WHERE orders.id = numbers.n);

SELECT name, ROW_NUMBER() OVER (PARTITION BY status ORDER BY total DESC) AS rank
  FROM orders JOIN customers USING (id)
 WHERE total <> 0 AND total != 1 AND status IN ('N', 'S');

CREATE VIEW big_spenders AS
    SELECT id, name FROM customers WHERE balance > 100 WITH CHECK OPTION;

ALTER TABLE customers ADD COLUMN phone VARCHAR(20);
ALTER TABLE orders DROP CONSTRAINT IF EXISTS orders_total_check;

BEGIN TRANSACTION;
    SAVEPOINT before_cleanup;
    DELETE FROM customers WHERE active = FALSE;
    ROLLBACK TO SAVEPOINT before_cleanup;
COMMIT;

GRANT SELECT, INSERT ON customers TO reporting;
REVOKE ALL PRIVILEGES ON orders FROM PUBLIC;

CREATE FUNCTION add_one(x INTEGER) RETURNS INTEGER AS $$
    SELECT x + 1;
$$ LANGUAGE SQL IMMUTABLE;

CREATE TRIGGER orders_touch BEFORE UPDATE ON orders
    FOR EACH ROW EXECUTE PROCEDURE touch_updated();

DROP TABLE IF EXISTS scratch;
SELECT 0x1F, 1e-3, 42, -7.5, X'0F', B'1010', E'tab\there', 'plain' FROM dual;
