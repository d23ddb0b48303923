-- Goods exchange file (.mtl): the goods catalogue, its groups, bills of materials and the price list, borrowed
-- from the account template with their indexes and rows (the group root "所有" comes with Pub_CJGroup), and the
-- goods view the catalogue window's exchange reads.
CREATE VIEW v_Pub_CJB AS
SELECT G.Code AS GroupCode, G.Name AS GroupName,
       M.ID, M.ObjID, M.OrderNo, M.ParentID, M.RowLevel, M.CheckFlag, M.IOType, M.MtlType, M.GroupID,
       M.RelOrderType, M.AgioFlag, M.TDFlag, M.IsRoom, M.RateType, M.UseDate, M.StopJS, M.HourJF, M.ColorID,
       M.SizeGroupID, M.ColorGroupID, M.PrintFlag, M.EditFlag, M.IsZZCX, M.PreID, M.SNLen, M.Code, M.CLCode,
       M.CLName, M.Name, M.sName, M.ParentCode, M.BarCode, M.CodeEx, M.Color, M.SizeEx, M.PinPai, M.PiHao,
       M.FCode, M.SNPre, M.PosCode, M.MoneyType, M.BillCode, M.RelBillCode, M.ProductArea, M.Provide, M.XHType,
       M.Unit, M.DefaultCK, M.EmpMan, M.AuthMan, M.BillMan, M.Remark, M.Memos, M.CKName, M.CusText1,
       M.CusText2, M.CusText3, M.CusText4, M.CusText5, M.FZUnit, M.Amount, M.AmountExec, M.PDAmount,
       M.QMAmount, M.YXDAmount, M.UpAmount, M.DownAmount, M.JS, M.JF, M.CusVal1, M.CusVal2, M.CusVal3,
       M.UAmount1, M.UAmount2, M.UBAmount, M.Cess, M.Agio, M.BomAmount, M.CJPrice, M.OriginPrice, M.BuyPrice,
       M.CostPrice, M.SalePrice, M.Price, M.PriceNew, M.Price1, M.Price2, M.UPrice1, M.UPrice2, M.SumCess,
       M.SumP, M.SumPEx, M.SumJF, M.AuthDate, M.BillDate, M.RelBillDate, M.ExpDate, M.XFDate, M.XQDate,
       M.SJJHDate, M.BeginDate, M.BuildDate, M.EndDate, M.CustomerID, M.IsSys, M.MarkF, M.SumCost
FROM Pub_CJB AS M LEFT JOIN Pub_CJGroup AS G ON G.ID = M.GroupID;
