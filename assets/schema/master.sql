-- Master database: the list of account sets.
CREATE TABLE SoftData (
  SoftDataIndex  INTEGER PRIMARY KEY AUTOINCREMENT,
  SoftDataName   TEXT DEFAULT '',
  SoftDataPath   TEXT DEFAULT '',
  SoftDataRemark TEXT DEFAULT '',
  SoftDataTips   TEXT DEFAULT '',
  SoftDataTime   TEXT,
  SoftDataState  TEXT DEFAULT '正常'
);
