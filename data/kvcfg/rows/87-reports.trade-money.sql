-- The amounts by money type run on the report's own rows: one row per stock bill of the partner side, its goods
-- quantity, goods amount, tax and total signed by the bill's direction, in the bill's money type; the analysis
-- converts them into the base currency and sums them per company code, money type and partner. The period
-- applies to the bill date.
UPDATE AnlyList SET DateCode = 'BillDate', TblName = 'JXC_IOCK',
  SqlQuery = 'Select CustomerCode As CorpCode, MoneyType, Vender, InOutType*(Select Sum(L.Amount) From JXC_IOCKCJB L Where L.BillCode=JXC_IOCK.Code) As SumAmount, InOutType*TotalSumHK As SumHK, InOutType*(TotalPrice-TotalSumHK) As SumCessP, InOutType*TotalPrice As SumPrice From JXC_IOCK Where OrderType In (31,33) And FlagE<>-1'
 WHERE ID = 210;
UPDATE AnlyList SET DateCode = 'BillDate', TblName = 'JXC_IOCK',
  SqlQuery = 'Select CustomerCode As CorpCode, MoneyType, Customer, -InOutType*(Select Sum(L.Amount) From JXC_IOCKCJB L Where L.BillCode=JXC_IOCK.Code) As SumAmount, -InOutType*TotalSumHK As SumHK, -InOutType*(TotalPrice-TotalSumHK) As SumCessP, -InOutType*TotalPrice As SumPrice From JXC_IOCK Where OrderType In (41,42,48) And FlagE<>-1'
 WHERE ID = 313;
