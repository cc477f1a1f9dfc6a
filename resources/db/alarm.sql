-- Template of the "Alarm" database: alarm configuration and the log tables.
CREATE TABLE TSystemLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Time INTEGER,
  Type INTEGER,
  Content TEXT
);
