CREATE TABLE [vtlTerm] ([SIG_Station] CHAR(26), [TermID] INTEGER, [Name] TEXT(50), [StartDate] DATETIME, [Comment] MEMO, [Coeff1] DOUBLE, [Flag] YESNO NOT NULL)
