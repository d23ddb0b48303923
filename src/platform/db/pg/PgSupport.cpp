/*
 * Sets up the program's server-side objects in a PostgreSQL database and reports on them, through
 * three calls. installSupport sends the whole SQL text below, plus a version function, as one
 * transaction. supportVersion reads that function back, so a failed install leaves the version
 * reported before it unchanged. applyIdDefaults runs the script's lw_apply_id_defaults, so it
 * needs installSupport to have run on the same database and the tables to exist. Every call works
 * on the caller's PgConnection and treats a null result as failure, taking the reason from
 * lastError.
 */
#include "platform/db/pg/PgSupport.h"

#include "platform/db/pg/PgConnection.h"

namespace lwpg {

namespace {

// Everything is CREATE OR REPLACE / IF NOT EXISTS, so running it again upgrades in place.
// Function names are lower case: the server folds the names the SQL texts write (Year -> year).
const char kSupportSql[] = R"SQL(
CREATE EXTENSION IF NOT EXISTS citext;

CREATE TABLE IF NOT EXISTS lw_columns (
  tbl      text NOT NULL,            -- table name, lower case
  col      text NOT NULL,            -- column name, lower case; '' stands for the table itself
  spelled  text NOT NULL,            -- the name as the schema writes it
  decltype text NOT NULL DEFAULT '', -- declared type as the schema writes it (YESNO, VARCHAR(50), ...)
  PRIMARY KEY (tbl, col)
);

CREATE TABLE IF NOT EXISTS lw_id_counter (
  tbl  text NOT NULL,
  col  text NOT NULL,
  last bigint NOT NULL,
  PRIMARY KEY (tbl, col)
);

-- The id counter of a column: a sequence of its own, owned by the column (it goes with its table), made
-- when the column is first given ids (for key columns: when the table is made), started past the largest
-- value and past what an earlier program version reserved in lw_id_counter.
CREATE OR REPLACE FUNCTION lw_id_sequence(p_table text, p_column text) RETURNS regclass
LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE
  t text := lower(p_table);
  c text := lower(coalesce(nullif(p_column, ''), 'id'));
  s text := 'lw_idseq_' || substr(md5(t || '.' || c), 1, 20);
  r regclass := to_regclass(s);
  m bigint;
  reserved bigint;
BEGIN
  IF r IS NOT NULL THEN
    RETURN r;
  END IF;
  EXECUTE format('SELECT max(%I)::bigint FROM %I', c, t) INTO m;
  SELECT ctr.last INTO reserved FROM lw_id_counter ctr WHERE ctr.tbl = t AND ctr.col = c;
  EXECUTE format('CREATE SEQUENCE %I AS bigint MINVALUE %s START WITH %s OWNED BY %I.%I',
                 s, -9223372036854775807, -9223372036854775807, t, c);
  r := to_regclass(s);
  IF greatest(m, reserved) IS NOT NULL THEN
    PERFORM setval(r, greatest(m, reserved));
  END IF;
  RETURN r;
END $fn$;

-- The next free id of a column: one more than the largest value and than every id handed out before
-- (by any user, in any transaction, committed or not), so no two callers ever get the same id and no id
-- is handed out twice. The counter is the column's sequence, which is outside transactions: the
-- per-table lock below is held only for the few steps that read and move it, never to the end of the
-- caller's transaction, so users inserting into one table do not wait for each other's commits.
-- p_count > 1 reserves a block of consecutive ids and returns its first.
CREATE OR REPLACE FUNCTION lw_next_id(p_table text, p_column text DEFAULT 'id', p_count integer DEFAULT 1)
RETURNS integer LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE
  t text := lower(p_table);
  c text := lower(coalesce(nullif(p_column, ''), 'id'));
  k integer := greatest(coalesce(p_count, 1), 1);
  seq regclass := to_regclass('lw_idseq_' || substr(md5(t || '.' || c), 1, 20));
  m bigint;
  n bigint;
BEGIN
  IF seq IS NULL THEN
    seq := lw_id_sequence(t, c);
  END IF;
  EXECUTE format('SELECT max(%I)::bigint FROM %I', c, t) INTO m;
  m := coalesce(m, 0);
  -- A session lock, released before the function returns, also when a step fails or is cancelled (the
  -- release is the block's last step, so no cancel can come between the block and it).
  PERFORM pg_advisory_lock(hashtext('lw_next_id'), hashtext(t));
  BEGIN
    n := nextval(seq);
    IF n <= m OR k > 1 THEN
      n := greatest(n, m + 1);
      IF n + k - 1 > 2147483647 THEN
        RAISE EXCEPTION 'lw_next_id: the next id of %.% does not fit an integer', t, c USING ERRCODE = '22003';
      END IF;
      PERFORM setval(seq, n + k - 1);
    END IF;
    PERFORM pg_advisory_unlock(hashtext('lw_next_id'), hashtext(t));
  EXCEPTION WHEN OTHERS OR query_canceled THEN
    PERFORM pg_advisory_unlock(hashtext('lw_next_id'), hashtext(t));
    RAISE;
  END;
  RETURN n;
END $fn$;

-- Gives the sole integer key column of a table (of every table when p_table is null) the lw_next_id
-- default, replacing an identity.
CREATE OR REPLACE FUNCTION lw_apply_id_defaults(p_table text DEFAULT NULL) RETURNS integer
LANGUAGE plpgsql VOLATILE AS $fn$
DECLARE
  r record;
  done integer := 0;
BEGIN
  FOR r IN
    SELECT c.relname AS tbl, a.attname AS col, a.attidentity AS ident, pg_get_expr(d.adbin, d.adrelid) AS dflt
    FROM pg_index i
    JOIN pg_class c ON c.oid = i.indrelid
    JOIN pg_namespace ns ON ns.oid = c.relnamespace
    JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = i.indkey[0]
    LEFT JOIN pg_attrdef d ON d.adrelid = c.oid AND d.adnum = a.attnum
    WHERE i.indisprimary AND i.indnkeyatts = 1 AND c.relkind = 'r' AND ns.nspname = current_schema()
      AND a.atttypid IN ('integer'::regtype, 'bigint'::regtype, 'smallint'::regtype)
      AND c.relname NOT LIKE 'lw\_%'
      AND (p_table IS NULL OR c.relname = lower(p_table))
  LOOP
    IF r.ident <> '' THEN
      EXECUTE format('ALTER TABLE %I ALTER COLUMN %I DROP IDENTITY', r.tbl, r.col);
      r.dflt := NULL;
    END IF;
    IF r.dflt IS NULL OR r.dflt NOT LIKE 'lw_next_id(%' THEN
      EXECUTE format('ALTER TABLE %I ALTER COLUMN %I SET DEFAULT lw_next_id(%L, %L)', r.tbl, r.col, r.tbl, r.col);
      done := done + 1;
    END IF;
    PERFORM lw_id_sequence(r.tbl, r.col);
  END LOOP;
  RETURN done;
END $fn$;

CREATE OR REPLACE FUNCTION lw_isdate(text) RETURNS boolean
LANGUAGE plpgsql STABLE AS $fn$
BEGIN
  IF $1 IS NULL OR trim($1) = '' THEN RETURN false; END IF;
  PERFORM CAST(replace(trim($1), '/', '-') AS timestamp);
  RETURN true;
EXCEPTION WHEN others THEN
  RETURN false;
END $fn$;

-- Access date parts.
CREATE OR REPLACE FUNCTION year(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(EXTRACT(YEAR FROM $1) AS integer) $fn$;
CREATE OR REPLACE FUNCTION month(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(EXTRACT(MONTH FROM $1) AS integer) $fn$;
CREATE OR REPLACE FUNCTION day(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(EXTRACT(DAY FROM $1) AS integer) $fn$;
CREATE OR REPLACE FUNCTION hour(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(EXTRACT(HOUR FROM $1) AS integer) $fn$;
CREATE OR REPLACE FUNCTION minute(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(EXTRACT(MINUTE FROM $1) AS integer) $fn$;
CREATE OR REPLACE FUNCTION second(timestamp) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT CAST(floor(EXTRACT(SECOND FROM $1)) AS integer) $fn$;
-- Weekday: Sunday = 1 unless another first day of the week is given (2 = Monday, ...).
CREATE OR REPLACE FUNCTION weekday(timestamp, integer DEFAULT 1) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$
  SELECT CAST((EXTRACT(DOW FROM $1) - ($2 - 1) + 14)::integer % 7 + 1 AS integer) $fn$;

CREATE OR REPLACE FUNCTION dateserial(integer, integer, integer) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $fn$
  SELECT make_date(CASE WHEN $1 BETWEEN 0 AND 29 THEN $1 + 2000 WHEN $1 BETWEEN 30 AND 99 THEN $1 + 1900 ELSE $1 END,
                   1, 1)::timestamp + make_interval(months => $2 - 1, days => $3 - 1) $fn$;
CREATE OR REPLACE FUNCTION datevalue(timestamp) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT date_trunc('day', $1) $fn$;
CREATE OR REPLACE FUNCTION datevalue(text) RETURNS timestamp
LANGUAGE sql STABLE STRICT AS $fn$ SELECT date_trunc('day', CAST(replace($1, '/', '-') AS timestamp)) $fn$;

-- DateAdd(interval, number, date): the number is rounded to a whole number first.
CREATE OR REPLACE FUNCTION dateadd(text, double precision, timestamp) RETURNS timestamp
LANGUAGE plpgsql IMMUTABLE STRICT AS $fn$
DECLARE n integer := round($2);
BEGIN
  CASE lower($1)
    WHEN 'yyyy' THEN RETURN $3 + make_interval(years => n);
    WHEN 'q' THEN RETURN $3 + make_interval(months => 3 * n);
    WHEN 'm' THEN RETURN $3 + make_interval(months => n);
    WHEN 'y', 'd', 'w' THEN RETURN $3 + make_interval(days => n);
    WHEN 'ww' THEN RETURN $3 + make_interval(weeks => n);
    WHEN 'h' THEN RETURN $3 + make_interval(hours => n);
    WHEN 'n' THEN RETURN $3 + make_interval(mins => n);
    WHEN 's' THEN RETURN $3 + make_interval(secs => n);
    ELSE RAISE EXCEPTION 'DateAdd: invalid interval %', $1 USING ERRCODE = '22023';
  END CASE;
END $fn$;

-- DateDiff(interval, date1, date2): how many interval boundaries lie between the two dates.
CREATE OR REPLACE FUNCTION datediff(text, timestamp, timestamp, integer DEFAULT 1) RETURNS bigint
LANGUAGE plpgsql IMMUTABLE STRICT AS $fn$
DECLARE
  f integer := $4 - 1;
BEGIN
  CASE lower($1)
    WHEN 'yyyy' THEN RETURN EXTRACT(YEAR FROM $3) - EXTRACT(YEAR FROM $2);
    WHEN 'q' THEN RETURN (EXTRACT(YEAR FROM $3) * 4 + EXTRACT(QUARTER FROM $3))
                       - (EXTRACT(YEAR FROM $2) * 4 + EXTRACT(QUARTER FROM $2));
    WHEN 'm' THEN RETURN (EXTRACT(YEAR FROM $3) * 12 + EXTRACT(MONTH FROM $3))
                       - (EXTRACT(YEAR FROM $2) * 12 + EXTRACT(MONTH FROM $2));
    WHEN 'y', 'd' THEN RETURN $3::date - $2::date;
    WHEN 'w' THEN RETURN trunc(($3::date - $2::date) / 7.0);
    WHEN 'ww' THEN
      RETURN (($3::date - ((EXTRACT(DOW FROM $3)::integer - f + 7) % 7))
            - ($2::date - ((EXTRACT(DOW FROM $2)::integer - f + 7) % 7))) / 7;
    WHEN 'h' THEN RETURN (EXTRACT(EPOCH FROM date_trunc('hour', $3)) - EXTRACT(EPOCH FROM date_trunc('hour', $2)))::bigint / 3600;
    WHEN 'n' THEN RETURN (EXTRACT(EPOCH FROM date_trunc('minute', $3)) - EXTRACT(EPOCH FROM date_trunc('minute', $2)))::bigint / 60;
    WHEN 's' THEN RETURN (EXTRACT(EPOCH FROM date_trunc('second', $3)) - EXTRACT(EPOCH FROM date_trunc('second', $2)))::bigint;
    ELSE RAISE EXCEPTION 'DateDiff: invalid interval %', $1 USING ERRCODE = '22023';
  END CASE;
END $fn$;

-- DatePart(interval, date): week of the year counts the week holding 1 January as week 1.
CREATE OR REPLACE FUNCTION datepart(text, timestamp, integer DEFAULT 1) RETURNS integer
LANGUAGE plpgsql IMMUTABLE STRICT AS $fn$
DECLARE
  f integer := $3 - 1;
  jan1 date;
BEGIN
  CASE lower($1)
    WHEN 'yyyy' THEN RETURN EXTRACT(YEAR FROM $2);
    WHEN 'q' THEN RETURN EXTRACT(QUARTER FROM $2);
    WHEN 'm' THEN RETURN EXTRACT(MONTH FROM $2);
    WHEN 'y' THEN RETURN EXTRACT(DOY FROM $2);
    WHEN 'd' THEN RETURN EXTRACT(DAY FROM $2);
    WHEN 'w' THEN RETURN (EXTRACT(DOW FROM $2)::integer - f + 7) % 7 + 1;
    WHEN 'ww' THEN
      jan1 := make_date(EXTRACT(YEAR FROM $2)::integer, 1, 1);
      RETURN (EXTRACT(DOY FROM $2)::integer - 1 + (EXTRACT(DOW FROM jan1)::integer - f + 7) % 7) / 7 + 1;
    WHEN 'h' THEN RETURN EXTRACT(HOUR FROM $2);
    WHEN 'n' THEN RETURN EXTRACT(MINUTE FROM $2);
    WHEN 's' THEN RETURN floor(EXTRACT(SECOND FROM $2));
    ELSE RAISE EXCEPTION 'DatePart: invalid interval %', $1 USING ERRCODE = '22023';
  END CASE;
END $fn$;

-- Access text functions.
CREATE OR REPLACE FUNCTION mid(text, integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT substr($1, $2) $fn$;
CREATE OR REPLACE FUNCTION mid(text, integer, integer) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT substr($1, $2, $3) $fn$;
CREATE OR REPLACE FUNCTION len(text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT length($1) $fn$;
CREATE OR REPLACE FUNCTION lcase(text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT lower($1) $fn$;
CREATE OR REPLACE FUNCTION ucase(text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT upper($1) $fn$;
-- InStr([start,] text, part[, compare]): 1-based position, 0 when absent; compare 0 is exact, else
-- without regard to case (the default, as text comparisons are).
CREATE OR REPLACE FUNCTION instr(text, text) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT strpos(lower($1), lower($2)) $fn$;
CREATE OR REPLACE FUNCTION instr(integer, text, text, integer DEFAULT 1) RETURNS integer
LANGUAGE sql IMMUTABLE STRICT AS $fn$
  SELECT CASE WHEN p = 0 THEN 0 ELSE p + greatest($1, 1) - 1 END
  FROM (SELECT CASE WHEN $4 = 0 THEN strpos(substr($2, greatest($1, 1)), $3)
                    ELSE strpos(lower(substr($2, greatest($1, 1))), lower($3)) END AS p) AS s $fn$;
-- Val: the leading number of a text (blanks skipped), 0 when there is none.
CREATE OR REPLACE FUNCTION val(text) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT AS $fn$
  SELECT coalesce(CAST(substring(ltrim($1) FROM '^[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?') AS double precision), 0) $fn$;
CREATE OR REPLACE FUNCTION isnumeric(text) RETURNS boolean
LANGUAGE sql IMMUTABLE AS $fn$
  SELECT coalesce($1 ~ '^\s*[+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?\s*$', false) $fn$;

-- Format(value, pattern) for dates: yyyy yy q mmmm mmm mm m dddd ddd dd d hh h nn n ss s am/pm, "literal",
-- \c, and the named formats; "mm" right after an hour part means minutes, as in Access.
CREATE OR REPLACE FUNCTION lw_format(timestamp, text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $fn$
DECLARE
  f text := coalesce($2, '');
  res text := '';
  i integer := 1;
  flen integer;
  c text;
  tok text;
  lastWasHour boolean := false;
  pat text;
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  CASE lower(f)
    WHEN '', 'general date' THEN
      IF $1 = date_trunc('day', $1) THEN RETURN to_char($1, 'YYYY-FMMM-FMDD'); END IF;
      RETURN to_char($1, 'YYYY-FMMM-FMDD HH24:MI:SS');
    WHEN 'short date' THEN RETURN to_char($1, 'YYYY-FMMM-FMDD');
    WHEN 'medium date' THEN RETURN to_char($1, 'YY-Mon-DD');
    WHEN 'long date' THEN RETURN to_char($1, 'YYYY"年"FMMM"月"FMDD"日"');
    WHEN 'long time' THEN RETURN to_char($1, 'HH24:MI:SS');
    WHEN 'medium time' THEN RETURN to_char($1, 'HH12:MI AM');
    WHEN 'short time' THEN RETURN to_char($1, 'HH24:MI');
    ELSE NULL;
  END CASE;
  flen := length(f);
  WHILE i <= flen LOOP
    c := substr(f, i, 1);
    IF c = '"' THEN
      tok := substr(f, i + 1, greatest(strpos(substr(f, i + 1), '"') - 1, 0));
      IF strpos(substr(f, i + 1), '"') = 0 THEN tok := substr(f, i + 1); END IF;
      res := res || tok;
      i := i + length(tok) + 2;
      CONTINUE;
    ELSIF c = '\' THEN
      res := res || substr(f, i + 1, 1);
      i := i + 2;
      CONTINUE;
    END IF;
    tok := lower(substring(substr(f, i) FROM '^(yyyy|yy|q|mmmm|mmm|mm|m|dddd|ddd|dd|d|hh|h|nn|n|ss|s|am/pm|a/p)'));
    IF tok IS NULL THEN
      res := res || c;
      i := i + 1;
      CONTINUE;
    END IF;
    IF tok IN ('mm', 'm') AND lastWasHour THEN
      tok := CASE tok WHEN 'mm' THEN 'nn' ELSE 'n' END;
    END IF;
    pat := CASE tok
      WHEN 'yyyy' THEN 'YYYY' WHEN 'yy' THEN 'YY' WHEN 'q' THEN 'Q'
      WHEN 'mmmm' THEN 'FMMonth' WHEN 'mmm' THEN 'Mon' WHEN 'mm' THEN 'MM' WHEN 'm' THEN 'FMMM'
      WHEN 'dddd' THEN 'FMDay' WHEN 'ddd' THEN 'Dy' WHEN 'dd' THEN 'DD' WHEN 'd' THEN 'FMDD'
      WHEN 'hh' THEN 'HH24' WHEN 'h' THEN 'FMHH24' WHEN 'nn' THEN 'MI' WHEN 'n' THEN 'FMMI'
      WHEN 'ss' THEN 'SS' WHEN 's' THEN 'FMSS' ELSE 'AM' END;
    res := res || to_char($1, pat);
    lastWasHour := tok IN ('hh', 'h');
    i := i + length(tok);
  END LOOP;
  RETURN res;
END $fn$;

-- Format for numbers: 0 and # digits, "." decimals (# decimals are dropped when zero), "," grouping,
-- "%" percent, text around the digits kept; named formats Fixed, Standard, Percent, General Number.
CREATE OR REPLACE FUNCTION lw_format(numeric, text) RETURNS text
LANGUAGE plpgsql IMMUTABLE AS $fn$
DECLARE
  f text := coalesce($2, '');
  v numeric := $1;
  p_first integer;
  p_last integer;
  prefix text;
  suffix text;
  body text;
  intpart text;
  decpart text := '';
  minInt integer;
  minDec integer := 0;
  maxDec integer := 0;
  grouped boolean;
  r numeric;
  ip text;
  fp text := '';
BEGIN
  IF v IS NULL THEN RETURN NULL; END IF;
  CASE lower(f)
    WHEN '', 'general number' THEN RETURN CASE WHEN v = trunc(v) THEN trunc(v)::text ELSE trim_scale(v)::text END;
    WHEN 'fixed' THEN f := '0.00';
    WHEN 'standard' THEN f := '#,##0.00';
    WHEN 'percent' THEN f := '0.00%';
    WHEN 'currency' THEN f := '#,##0.00';
    ELSE NULL;
  END CASE;
  p_first := strpos(f, substring(f FROM '[0#.,]'));
  IF substring(f FROM '[0#]') IS NULL THEN RETURN f; END IF;
  p_last := length(f) - strpos(reverse(f), substring(reverse(f) FROM '[0#.,]')) + 1;
  prefix := substr(f, 1, p_first - 1);
  body := substr(f, p_first, p_last - p_first + 1);
  suffix := substr(f, p_last + 1);
  IF strpos(prefix || suffix, '%') > 0 THEN v := v * 100; END IF;
  IF strpos(body, '.') > 0 THEN
    intpart := split_part(body, '.', 1);
    decpart := split_part(body, '.', 2);
  ELSE
    intpart := body;
  END IF;
  grouped := strpos(intpart, ',') > 0;
  minInt := length(intpart) - length(replace(intpart, '0', ''));
  minDec := length(decpart) - length(replace(decpart, '0', ''));
  maxDec := length(replace(decpart, ',', ''));
  r := round(abs(v), maxDec);
  ip := trunc(r)::text;
  IF maxDec > 0 THEN
    fp := lpad(((r - trunc(r)) * power(10::numeric, maxDec))::bigint::text, maxDec, '0');
    WHILE length(fp) > minDec AND right(fp, 1) = '0' LOOP
      fp := left(fp, length(fp) - 1);
    END LOOP;
  END IF;
  IF ip = '0' AND minInt = 0 THEN ip := ''; END IF;
  IF length(ip) < minInt THEN ip := lpad(ip, minInt, '0'); END IF;
  IF grouped AND length(ip) > 3 THEN
    ip := regexp_replace(reverse(regexp_replace(reverse(ip), '([0-9]{3})', '\1,', 'g')), '^,', '');
  END IF;
  RETURN prefix || CASE WHEN v < 0 AND r <> 0 THEN '-' ELSE '' END || ip
         || CASE WHEN fp <> '' THEN '.' || fp ELSE '' END || replace(suffix, ',', '');
END $fn$;

CREATE OR REPLACE FUNCTION lw_format(double precision, text) RETURNS text
LANGUAGE sql IMMUTABLE AS $fn$ SELECT lw_format(CAST($1 AS numeric), $2) $fn$;

-- A text is formatted as the number or date it holds, else returned as it is.
CREATE OR REPLACE FUNCTION lw_format(text, text) RETURNS text
LANGUAGE plpgsql STABLE AS $fn$
BEGIN
  IF $1 IS NULL THEN RETURN NULL; END IF;
  IF coalesce($2, '') = '' THEN RETURN $1; END IF;
  IF isnumeric($1) THEN RETURN lw_format(CAST(trim($1) AS numeric), $2); END IF;
  BEGIN
    RETURN lw_format(CAST($1 AS timestamp), $2);
  EXCEPTION WHEN others THEN
    RETURN $1;
  END;
END $fn$;

CREATE OR REPLACE FUNCTION lw_format(anyelement) RETURNS text
LANGUAGE sql IMMUTABLE AS $fn$ SELECT CAST($1 AS text) $fn$;

-- First and Last of a group.
CREATE OR REPLACE FUNCTION lw_first_step(anyelement, anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT $1 $fn$;
CREATE OR REPLACE FUNCTION lw_last_step(anyelement, anyelement) RETURNS anyelement
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT $2 $fn$;
CREATE OR REPLACE AGGREGATE first(anyelement) (SFUNC = lw_first_step, STYPE = anyelement);
CREATE OR REPLACE AGGREGATE last(anyelement) (SFUNC = lw_last_step, STYPE = anyelement);

-- "+" joins texts and adds days to a date; "-" takes days from a date.
CREATE OR REPLACE FUNCTION lw_add_days(timestamp, double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT $1 + $2 * interval '1 day' $fn$;
CREATE OR REPLACE FUNCTION lw_sub_days(timestamp, double precision) RETURNS timestamp
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT $1 - $2 * interval '1 day' $fn$;
-- date - date is a number of days, as in Access (the program's sessions search public before pg_catalog).
CREATE OR REPLACE FUNCTION lw_days_between(timestamp, timestamp) RETURNS double precision
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT EXTRACT(EPOCH FROM ($1 OPERATOR(pg_catalog.-) $2)) / 86400.0 $fn$;
CREATE OR REPLACE FUNCTION lw_text_join(text, text) RETURNS text
LANGUAGE sql IMMUTABLE STRICT AS $fn$ SELECT $1 || $2 $fn$;
DO $do$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE o.oprname = '+' AND o.oprleft = 'text'::regtype AND o.oprright = 'text'::regtype
                   AND n.nspname = current_schema()) THEN
    CREATE OPERATOR + (LEFTARG = text, RIGHTARG = text, FUNCTION = lw_text_join);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE o.oprname = '+' AND o.oprleft = 'timestamp'::regtype
                   AND o.oprright = 'double precision'::regtype AND n.nspname = current_schema()) THEN
    CREATE OPERATOR + (LEFTARG = timestamp, RIGHTARG = double precision, FUNCTION = lw_add_days);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE o.oprname = '-' AND o.oprleft = 'timestamp'::regtype
                   AND o.oprright = 'double precision'::regtype AND n.nspname = current_schema()) THEN
    CREATE OPERATOR - (LEFTARG = timestamp, RIGHTARG = double precision, FUNCTION = lw_sub_days);
  END IF;
  IF NOT EXISTS (SELECT 1 FROM pg_operator o JOIN pg_namespace n ON n.oid = o.oprnamespace
                 WHERE o.oprname = '-' AND o.oprleft = 'timestamp'::regtype
                   AND o.oprright = 'timestamp'::regtype AND n.nspname = current_schema()) THEN
    CREATE OPERATOR - (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = lw_days_between);
  END IF;
END $do$;
)SQL";



} // namespace

// Running this again does no harm. Everything in the text is CREATE OR REPLACE or IF NOT EXISTS,
// and CREATE OPERATOR cannot replace an operator, so the four operators are made only when the
// current schema has none of that signature. lw_days_between names pg_catalog's minus, so the
// timestamp - timestamp operator it backs does not call itself. First and Last use strict step
// functions with no initial state, so the first non-null input becomes the state: First keeps the
// earliest non-null value in input order, and Last keeps the latest.
bool installSupport(PgConnection &conn, QString *error)
{
    // A member call binds tighter than +, so .arg applies only to the last literal, and the %I, %L
    // and % placeholders inside the SQL text reach the server untouched. lw_support_version is
    // made last, just before COMMIT, so its presence means every earlier statement ran. In
    // lw_format, lw_format(1234.5, '#,##0.00') rounds to two decimals and groups '1234' into
    // '1,234', giving '1,234.50'. lw_format(0.5, '#.##') drops the unneeded 0 and the trailing
    // zero, giving '.5'. In 'hh:mm', mm means minutes because an hour token came just before it.
    const QString sql = QStringLiteral("BEGIN;\n") + QString::fromUtf8(kSupportSql)
        + QStringLiteral("\nCREATE OR REPLACE FUNCTION lw_support_version() RETURNS integer LANGUAGE sql IMMUTABLE AS"
                         " $fn$ SELECT %1 $fn$;\nCOMMIT;")
              .arg(kSupportVersion);
    // The whole text goes as one multi-statement string. Examples of the helpers it installs:
    // weekday(t, 2) on a Sunday is (0 - 1 + 14) % 7 + 1 = 7. instr(3, 'abcabc', 'B') searches
    // 'cabc', finds it at 3 and returns 3 + 3 - 1 = 5. val('  12.5kg') is 12.5, and val('abc') is
    // 0. With 1 January a Wednesday, datepart('ww') gives day 4 (Saturday) (4 - 1 + 3) / 7 + 1 = 1
    // and day 5 (Sunday) 2. dateserial adds the month and day as offsets, so day 0 is the previous
    // month's last day.
    if (conn.exec(sql).isNull()) {
        // Read before the ROLLBACK below, whose own exec could replace the connection's last
        // error.
        const QString why = conn.lastError();
        // After a failed statement, the transaction opened by BEGIN stays open in an aborted
        // state, and the server refuses further statements on the connection until this ROLLBACK
        // ends it; the ROLLBACK also undoes every object made before the failure.
        conn.exec(QStringLiteral("ROLLBACK"));
        if (error)
            *error = why;
        return false;
    }
    // Reached when the server accepted every statement, COMMIT included.
    return true;
}

// Returns 0 for a database without the support objects and when either query fails; otherwise it
// returns the number lw_support_version returns, which installSupport sets to kSupportVersion.
int supportVersion(PgConnection &conn)
{
    // Checks for the function in the catalog first, because calling a missing function would raise
    // an error on the connection instead of yielding a row.
    PgResult r = conn.exec(QStringLiteral(
        "SELECT CASE WHEN to_regprocedure('lw_support_version()') IS NULL THEN 0 ELSE 1 END"));
    // Any answer other than the text 1, including an empty or failed result, counts as no support.
    if (r.isNull() || r.rows() == 0 || r.textAt(0, 0) != QLatin1String("1"))
        return 0;
    PgResult v = conn.exec(QStringLiteral("SELECT lw_support_version()"));
    // toInt gives 0 for text that is not a whole number, so an unexpected answer also reads as
    // version 0.
    return v.isNull() || v.rows() == 0 ? 0 : v.textAt(0, 0).toInt();
}

// A column given the default draws ids from lw_next_id, which takes one more than both the
// column's largest value and its sequence. Example: largest value 41 and sequence at 37. nextval
// gives 38, which is not above 41, so n becomes 42 and the sequence is set to 42. With count 3, n
// is again 42 and the sequence is set to 44, reserving 42 to 44, so the next call draws 45. For an
// empty table with a new sequence, nextval yields the sequence's lowest value, which is not above
// 0, so the first id is 1.
bool applyIdDefaults(PgConnection &conn, QString *error)
{
    // With NULL, lw_apply_id_defaults covers every ordinary table in the current schema whose
    // primary key has exactly one column of type smallint, integer or bigint, except tables named
    // lw_ and anything. It drops an identity and sets the lw_next_id default unless one is already
    // there. It then makes the column's sequence, seeded to the larger of the column's largest
    // value and any lw_id_counter reservation: with largest value 41 and reservation 50, the first
    // id drawn is 51. The count of defaults it set is not read here.
    if (conn.exec(QStringLiteral("SELECT lw_apply_id_defaults(NULL)")).isNull()) {
        if (error)
            *error = conn.lastError();
        return false;
    }
    // A rerun that changes no column still returns true.
    return true;
}

} // namespace lwpg
