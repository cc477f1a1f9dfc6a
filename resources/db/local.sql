-- Template of the "Local" database: local record schedules, strategies and the day index.
CREATE TABLE TRecordSchedule (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  ChannelID INTEGER,
  Schedule TEXT
);
