-- Template of the "Alarm" database: alarm configuration and the log tables.
CREATE TABLE TSystemLog (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  UserID INTEGER,
  HappenTime TEXT,
  LogType INTEGER,
  Content TEXT,
  Comment TEXT
);
