-- Account set: every table of one company's books.
-- Dates are ISO text YYYY-MM-DD; booleans are 0/1; amounts are REAL.
-- Statements are separated by a line holding only ";;".

CREATE TABLE Bill (
  BillIndex      INTEGER PRIMARY KEY AUTOINCREMENT,
  BillKind       TEXT DEFAULT '',
  BillSerial     TEXT DEFAULT '',
  BillCreateTime TEXT,
  BillRecordTime TEXT,
  BillUser       TEXT DEFAULT '',
  BillSum        REAL DEFAULT 0,
  BillMoney      REAL DEFAULT 0,
  BillRemark     TEXT DEFAULT '',
  BillState      TEXT DEFAULT '未结算',
  BillPower      TEXT DEFAULT ''
);
;;
CREATE TABLE Store (
  StoreIndex  INTEGER PRIMARY KEY AUTOINCREMENT,
  StoreBill   INTEGER DEFAULT 0,
  StoreSerial TEXT DEFAULT '',
  StoreClass  TEXT DEFAULT '',
  StoreName   TEXT DEFAULT '',
  StoreType   TEXT DEFAULT '',
  StoreUnit   TEXT DEFAULT '',
  StoreNumber REAL DEFAULT 0,
  StorePrice  REAL DEFAULT 0,
  StoreSum    REAL DEFAULT 0,
  StoreRemark TEXT DEFAULT ''
);
;;
CREATE TABLE Product (
  ProductIndex    INTEGER PRIMARY KEY AUTOINCREMENT,
  ProductSerial   TEXT DEFAULT '',
  ProductClass    TEXT DEFAULT '',
  ProductName     TEXT DEFAULT '',
  ProductType     TEXT DEFAULT '',
  ProductUnit     TEXT DEFAULT '',
  ProductOriginal REAL DEFAULT 0,
  ProductPriceIn  REAL DEFAULT 0,
  ProductPriceOut REAL DEFAULT 0,
  ProductWarnNum  INTEGER DEFAULT 0,
  ProductPicture  TEXT DEFAULT '',
  ProductRemark   TEXT DEFAULT ''
);
;;
CREATE TABLE Customer (
  CustomerIndex     INTEGER PRIMARY KEY AUTOINCREMENT,
  CustomerType      INTEGER DEFAULT 1,
  CustomerName      TEXT DEFAULT '',
  CustomerRegion    TEXT DEFAULT '',
  CustomerContact   TEXT DEFAULT '',
  CustomerHandPhone TEXT DEFAULT '',
  CustomerPhone     TEXT DEFAULT '',
  CustomerFax       TEXT DEFAULT '',
  CustomerEmail     TEXT DEFAULT '',
  CustomerAddress   TEXT DEFAULT '',
  CustomerRemark    TEXT DEFAULT '',
  CustomerOwe       REAL DEFAULT 0,
  CustomerPower     TEXT DEFAULT ''
);
;;
CREATE TABLE Account (
  AccountIndex INTEGER PRIMARY KEY AUTOINCREMENT,
  AccountName  TEXT DEFAULT '',
  AccountBase  REAL DEFAULT 0,
  AccountPower TEXT DEFAULT ''
);
;;
CREATE TABLE MoneyTable (
  MoneyIndex      INTEGER PRIMARY KEY AUTOINCREMENT,
  MoneyKind       TEXT DEFAULT '',
  MoneyNature     INTEGER DEFAULT 0,
  MoneyAccount    INTEGER DEFAULT 0,
  MoneyBill       INTEGER DEFAULT 0,
  MoneySerial     TEXT DEFAULT '',
  MoneyCreateTime TEXT,
  MoneyRecordTime TEXT,
  MoneyUser       TEXT DEFAULT '',
  MoneyIn         REAL DEFAULT 0,
  MoneyOut        REAL DEFAULT 0,
  MoneySum        REAL DEFAULT 0,
  MoneyReason     TEXT DEFAULT '',
  MoneyType       TEXT DEFAULT '',
  MoneyToken      TEXT DEFAULT '',
  MoneyRemark     TEXT DEFAULT '',
  MoneyPower      TEXT DEFAULT ''
);
;;
CREATE TABLE Price (
  PriceIndex    INTEGER PRIMARY KEY AUTOINCREMENT,
  PriceProduct  INTEGER DEFAULT 0,
  PriceCustomer INTEGER DEFAULT 0,
  PriceValue    REAL DEFAULT 0
);
;;
CREATE TABLE Parameter (
  ParameterType  INTEGER DEFAULT 1,
  ParameterValue TEXT DEFAULT ''
);
;;
CREATE TABLE Power (
  PowerIndex   INTEGER PRIMARY KEY AUTOINCREMENT,
  PowerName    TEXT DEFAULT '',
  PowerKey     TEXT DEFAULT '',
  PowerEnable  INTEGER DEFAULT 1,
  PowerBuy     INTEGER DEFAULT 0,
  PowerSell    INTEGER DEFAULT 0,
  PowerMoney   INTEGER DEFAULT 0,
  PowerStore   INTEGER DEFAULT 0,
  PowerSetting INTEGER DEFAULT 0,
  PowerRange   TEXT DEFAULT ''
);
;;
CREATE TABLE PowerEdit (
  PowerEditIndex INTEGER PRIMARY KEY,
  PowerEditKey   TEXT DEFAULT ''
);
;;
CREATE TABLE Company (
  CompanyIndex INTEGER PRIMARY KEY,
  CompanyValue TEXT DEFAULT ''
);
;;
CREATE TABLE PrintBigFont (
  BigFontValue TEXT DEFAULT ''
);
;;
CREATE TABLE PrintList (
  ListIndex INTEGER PRIMARY KEY,
  ListValue TEXT DEFAULT ''
);
;;
CREATE TABLE PrintReport (
  ReportIndex  INTEGER PRIMARY KEY AUTOINCREMENT,
  ReportEnable INTEGER DEFAULT 0,
  ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, ReportGrid4 TEXT, ReportGrid5 TEXT,
  ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, ReportGrid9 TEXT
);
;;
CREATE TABLE PrintReport2 (
  ReportIndex  INTEGER PRIMARY KEY AUTOINCREMENT,
  ReportEnable INTEGER DEFAULT 0,
  ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, ReportGrid4 TEXT, ReportGrid5 TEXT,
  ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, ReportGrid9 TEXT, ReportGrid10 TEXT,
  ReportGrid11 TEXT, ReportGrid12 TEXT
);
;;
CREATE TABLE PrintReport3 (
  ReportIndex  INTEGER PRIMARY KEY AUTOINCREMENT,
  ReportEnable INTEGER DEFAULT 0,
  ReportGrid1 TEXT, ReportGrid2 TEXT, ReportGrid3 TEXT, ReportGrid4 TEXT, ReportGrid5 TEXT,
  ReportGrid6 TEXT, ReportGrid7 TEXT, ReportGrid8 TEXT, ReportGrid9 TEXT, ReportGrid10 TEXT,
  ReportGrid11 TEXT, ReportGrid12 TEXT, ReportGrid13 TEXT, ReportGrid14 TEXT, ReportGrid15 TEXT
);
;;
-- Indexes on the columns that joins, filters and sums use.
CREATE INDEX ix_Store_Serial ON Store (StoreSerial);
;;
CREATE INDEX ix_Store_Bill ON Store (StoreBill);
;;
CREATE INDEX ix_Bill_User ON Bill (BillUser);
;;
CREATE INDEX ix_Bill_Kind ON Bill (BillKind);
;;
CREATE INDEX ix_Bill_CreateTime ON Bill (BillCreateTime);
;;
CREATE INDEX ix_Bill_Power ON Bill (BillPower);
;;
-- The taken-number check of every new bill.
CREATE INDEX ix_Bill_Serial ON Bill (BillSerial);
;;
CREATE INDEX ix_Money_User ON MoneyTable (MoneyUser);
;;
CREATE INDEX ix_Money_Account ON MoneyTable (MoneyAccount);
;;
CREATE INDEX ix_Money_Bill ON MoneyTable (MoneyBill);
;;
CREATE INDEX ix_Money_CreateTime ON MoneyTable (MoneyCreateTime);
;;
CREATE INDEX ix_Money_Nature ON MoneyTable (MoneyNature);
;;
CREATE INDEX ix_Price_Customer ON Price (PriceCustomer);
;;
CREATE INDEX ix_Price_Product ON Price (PriceProduct);
;;
CREATE INDEX ix_Product_Serial ON Product (ProductSerial);
;;
CREATE INDEX ix_Customer_Name ON Customer (CustomerName);
;;
CREATE INDEX ix_Customer_Type ON Customer (CustomerType);
;;
CREATE INDEX ix_Parameter_Type ON Parameter (ParameterType);
;;
-- Covering indexes for the figures summed up to a day: a partner's goods and
-- money (card pages, statements), an account's balance and month, a product's
-- lines. The sums are read from the index alone, without visiting the rows.
CREATE INDEX ix_Bill_UserSum ON Bill (BillUser, BillKind, BillCreateTime, BillSum);
;;
CREATE INDEX ix_Money_UserSum ON MoneyTable (MoneyUser, MoneyNature, MoneyCreateTime, MoneySum);
;;
CREATE INDEX ix_Money_AccountSum ON MoneyTable (MoneyAccount, MoneyCreateTime, MoneySum);
;;
CREATE INDEX ix_Store_SerialSum ON Store (StoreSerial, StoreBill, StoreNumber);
