#!/usr/bin/env python3
# Writes data/relatorios/Boleto.fr3 (the boleto slip, layout lPadrao): python3 scripts/relatorios/gerar-boleto.py
import json, os
W=190
objs=[]
def memo(name,l,t,w,h,text,size=8,bold=False,align="left",frame=None,valign=None):
    o={"type":"Memo","name":name,"left":l,"top":t,"width":w,"height":h,"text":text,"font":{"size":size,"bold":bold},"padding":0.2}
    if align!="left": o["align"]=align
    if frame: o["frame"]=frame
    if valign: o["valign"]=valign
    objs.append(o)
def cell(name,l,t,w,h,cap,field,align="left",bold=False):
    objs.append({"type":"Rect","left":l,"top":t,"width":w,"height":h,"frame":"all","lineWidth":0.2})
    memo("Cap"+name,l+0.8,t+0.3,w-1.6,2.8,cap,size=5.5)
    memo(name,l+0.8,t+3.0,w-1.6,h-3.2,'[Boleto."%s"]'%field,size=8,bold=bold,align=align)
def head(prefix,t,line_field):
    memo(prefix+"Banco",0,t,50,7,'[Boleto."BancoNome"]',size=11,bold=True,valign="bottom")
    memo(prefix+"Numero",50,t,20,7,'[Boleto."BancoNumero"]',size=13,bold=True,align="center",valign="bottom",frame={"sides":["left","right"],"width":0.5})
    memo(prefix+"Linha",70,t,120,7,line_field,size=10.5 if line_field.find("Linha")>0 else 9,bold=True,align="right",valign="bottom")
    objs.append({"type":"Line","left":0,"top":t+7.2,"width":W,"height":0,"lineWidth":0.5})
# Recibo do pagador
t=0
head("Recibo",t,'[Boleto."LinhaDigitavel"]')
memo("TituloRecibo",0,t+8,W,4,"Recibo do Pagador",size=8,bold=True)
y=t+12.5
cell("RecCedente",0,y,110,8,"Beneficiário","Cedente")
cell("RecAgencia",110,y,40,8,"Agência / Código do Beneficiário","AgenciaCodigo")
cell("RecVencimento",150,y,40,8,"Vencimento","Vencimento",align="right",bold=True)
y+=8
cell("RecSacado",0,y,110,8,"Pagador","Sacado")
cell("RecNossoNumero",110,y,40,8,"Nosso Número","NossoNumero",align="right")
cell("RecValor",150,y,40,8,"(=) Valor do Documento","ValorDocumento",align="right",bold=True)
y+=8
cell("RecNumeroDocumento",0,y,40,8,"Nº do Documento","NumeroDocumento")
cell("RecDataDocumento",40,y,35,8,"Data do Documento","DataDocumento")
cell("RecEspecie",75,y,35,8,"Espécie Doc.","EspecieDoc")
cell("RecCedenteDoc",110,y,80,8,"CPF/CNPJ do Beneficiário","CedenteDocumento")
y+=8
memo("RecAutenticacao",110,y+1,80,4,"Autenticação Mecânica",size=6,align="right")
# cut line
objs.append({"type":"Line","left":0,"top":y+22,"width":W,"height":0,"lineWidth":0.2})
memo("Corte",0,y+18,W,3.5,"Corte nesta linha",size=5.5,align="right")
# Ficha de compensação
t=y+26
head("Ficha",t,'[Boleto."LinhaDigitavel"]')
y=t+8
cell("LocalPagamento",0,y,150,8,"Local de Pagamento","LocalPagamento")
cell("Vencimento",150,y,40,8,"Vencimento","Vencimento",align="right",bold=True)
y+=8
cell("Cedente",0,y,150,8,"Beneficiário","CedenteCompleto")
cell("AgenciaCodigo",150,y,40,8,"Agência / Código do Beneficiário","AgenciaCodigo",align="right")
y+=8
cell("DataDocumento",0,y,30,8,"Data do Documento","DataDocumento")
cell("NumeroDocumento",30,y,40,8,"Nº do Documento","NumeroDocumento")
cell("EspecieDoc",70,y,25,8,"Espécie Doc.","EspecieDoc")
cell("Aceite",95,y,20,8,"Aceite","Aceite")
cell("DataProcessamento",115,y,35,8,"Data do Processamento","DataProcessamento")
cell("NossoNumero",150,y,40,8,"Nosso Número","NossoNumero",align="right")
y+=8
cell("UsoBanco",0,y,30,8,"Uso do Banco","UsoBanco")
cell("Carteira",30,y,25,8,"Carteira","Carteira")
cell("Especie",55,y,15,8,"Espécie","Moeda")
cell("Quantidade",70,y,45,8,"Quantidade","Quantidade")
cell("ValorUnit",115,y,35,8,"(x) Valor","ValorUnitario")
cell("ValorDocumento",150,y,40,8,"(=) Valor do Documento","ValorDocumento",align="right",bold=True)
y+=8
objs.append({"type":"Rect","left":0,"top":y,"width":150,"height":40,"frame":"all","lineWidth":0.2})
memo("CapInstrucoes",0.8,y+0.3,148,2.8,"Instruções (texto de responsabilidade do beneficiário)",size=5.5)
objs.append({"type":"Memo","name":"Instrucoes","left":0.8,"top":y+3.5,"width":148,"height":36,"text":'[Boleto."Instrucoes"]',"wordWrap":True,"font":{"size":7.5},"padding":0.2})
for i,(n,c,f) in enumerate([("Desconto","(-) Desconto / Abatimento","Desconto"),("Deducoes","(-) Outras Deduções","Vazio"),("Mora","(+) Mora / Multa","Vazio"),("Acrescimos","(+) Outros Acréscimos","Vazio"),("Cobrado","(=) Valor Cobrado","Vazio")]):
    cell(n,150,y+i*8,40,8,c,f,align="right")
y+=40
objs.append({"type":"Rect","left":0,"top":y,"width":W,"height":15,"frame":"all","lineWidth":0.2})
memo("CapSacado",0.8,y+0.3,30,2.8,"Pagador",size=5.5)
objs.append({"type":"Memo","name":"Sacado","left":0.8,"top":y+3,"width":188,"height":11.5,"text":'[Boleto."SacadoCompleto"]',"wordWrap":True,"font":{"size":8},"padding":0.2})
y+=15
memo("CapAvalista",0.8,y+0.3,60,3,"Sacador / Avalista",size=5.5)
memo("FichaCompensacao",110,y+0.3,80,3.5,"Autenticação Mecânica - Ficha de Compensação",size=6.5,bold=True,align="right")
y+=5
objs.append({"type":"Barcode","name":"CodigoBarras","kind":"I2of5","left":0,"top":y,"width":103,"height":13,"expression":'<Boleto."CodigoBarras">',"showText":False})
tpl={"name":"Boleto","datasets":{"Boleto":{k:"Text" for k in ["BancoNome","BancoNumero","LinhaDigitavel","CodigoBarras","LocalPagamento","Vencimento","Cedente","CedenteCompleto","CedenteDocumento","AgenciaCodigo","DataDocumento","NumeroDocumento","EspecieDoc","Aceite","DataProcessamento","NossoNumero","UsoBanco","Carteira","Moeda","Quantidade","ValorUnitario","ValorDocumento","Desconto","Vazio","Instrucoes","Sacado","SacadoCompleto"]}},
 "pages":[{"name":"Page1","width":210,"height":297,"margins":{"left":10,"top":10,"right":10,"bottom":10},
   "bands":[{"type":"MasterData","name":"MasterData1","dataset":"Boleto","height":y+16,"objects":objs}]}]}
json.dump(tpl,open(os.path.join(os.path.dirname(__file__), "..", "..", "data", "relatorios", "Boleto.fr3"), "w"),ensure_ascii=False,indent=1)

