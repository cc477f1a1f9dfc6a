-- Template of the "Local" database: local record schedules, strategies and the day index.
CREATE TABLE TAlarmAndManualSchedule (
  ChannelID INTEGER,
  IsChecked INTEGER DEFAULT 0,
  IsStart INTEGER DEFAULT 0
);
CREATE TABLE TLocalManualRecordFileInfo (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  GroupDevId INTEGER,
  ChannelId INTEGER,
  filePath TEXT,
  StartTime TEXT,
  EndTime TEXT,
  Factory INTEGER
);
