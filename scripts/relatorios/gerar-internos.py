#!/usr/bin/env python3
# Writes the built-in report templates and label layouts of data/relatorios/internos:
# python3 scripts/relatorios/gerar-internos.py
import json, os
OUT=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'data', 'relatorios', 'internos')
DS='frxDataSet_1'
def F(n, ds=DS): return '<%s."%s">' % (ds, n)
def T(n, ds=DS): return '[%s."%s"]' % (ds, n)
def memo(l,t,w,h,text,align=None,bold=False,size=None,fmt=None,datef=None,name=None,frame=None,fill=None,vis=None,wrap=None):
    o={"type":"Memo"}
    if name: o["name"]=name
    o.update({"left":l,"top":t,"width":w,"height":h,"text":text})
    if align: o["align"]=align
    f={}
    if bold: f["bold"]=True
    if size: f["size"]=size
    if f: o["font"]=f
    if fmt: o["numberFormat"]=fmt
    if datef: o["dateFormat"]=datef
    if frame: o["frame"]=frame
    if fill: o["fill"]=fill
    if vis: o["visibleIf"]=vis
    if wrap is not None: o["wordWrap"]=wrap
    return o
def line(l,t,w,lw=None):
    o={"type":"Line","left":l,"top":t,"width":w,"height":0}
    if lw: o["lineWidth"]=lw
    return o
MONEY='#,##0.00'; QTY='#,##0.000'; DATE='dd/mm/yyyy'

def cols_objects(cols, top=0, h=5, header=False):
    x=0; objs=[]; prev=None
    for c in cols:
        title, text, w = c[0], c[1], c[2]
        opts = c[3] if len(c)>3 else {}
        al = opts.get('align')
        # A text column after a right-aligned figure keeps a gap from it.
        g = 2.5 if prev == 'right' and al != 'right' else 0
        if header:
            objs.append(memo(x+g,top,w-g,h,title,align=al,bold=True))
        else:
            objs.append(memo(x+g,top,w-g,h,text,align=al,fmt=opts.get('fmt'),datef=opts.get('date'),wrap=opts.get('wrap')))
        x+=w; prev=al
    return objs

def footer(width):
    return {"type":"PageFooter","name":"PageFooter1","height":7,"objects":[
        line(0,0,width),
        memo(0,1,width/2,5," Emissão: [<Date>]  [<Time>]"),
        memo(width/2,1,width/2,5,"Página: [<Page>] ",align="right")]}

def title_band(title, width, extra=None):
    objs=[memo(0,0,width,8,title,align="center",bold=True,size=14,name="MemoTitulo")]
    h=10
    if extra:
        objs.append(memo(0,9,width,5,extra,name="MemoFiltro")); h=15
    objs.append(line(0,h-1,width,0.3))
    return {"type":"PageHeader","name":"PageHeader1","height":h,"objects":objs}

def page(bands, landscape=False, width=210, height=297, margins=(10,10,10,10)):
    p={"name":"Page1","width":width,"height":height}
    if landscape: p["orientation"]="landscape"
    p["margins"]={"left":margins[0],"top":margins[1],"right":margins[2],"bottom":margins[3]}
    p["bands"]=bands
    return p

def write(name, title, schema, pages, extra_ds=None):
    t={"name":title,"datasets":{DS:schema}}
    if extra_ds: t["datasets"].update(extra_ds)
    t["pages"]=pages
    with open(os.path.join(OUT,name+'.json'),'w') as f:
        json.dump(t,f,ensure_ascii=False,indent=1)
        f.write('\n')

def listing(name, title, schema, cols, totals=None, landscape=False, groups=None, extra=None, summary_extra=None, detail_vis=None):
    width = 277 if landscape else 190
    md={"type":"MasterData","name":"MasterData1","dataset":DS,"height":5,
        "header":{"name":"Cabecalho1","height":6,"objects":cols_objects(cols,header=True)+[line(0,5.5,width)]},
        "objects":cols_objects(cols)}
    if detail_vis: md["visibleIf"]=detail_vis
    if groups: md["groups"]=groups
    bands=[title_band(title,width,extra), md]
    if totals or summary_extra:
        objs=[line(0,0.5,width)]
        if totals:
            objs += totals
        if summary_extra: objs+=summary_extra
        h=max([o["top"]+o["height"] for o in objs if o["type"]=="Memo"]+[6])+1
        bands.append({"type":"ReportSummary","name":"ReportSummary1","height":h,"objects":objs})
    bands.append(footer(width))
    write(name,title,schema,[page(bands,landscape)])

def x_of(cols, idx):
    return sum(c[2] for c in cols[:idx])

def total_at(cols, idx, expr, fmt=MONEY, top=1.5, name=None, bold=True):
    return memo(x_of(cols,idx),top,cols[idx][2],5,"[FormatFloat('%s', %s)]"%(fmt,expr),align="right",bold=bold,name=name)

R={'align':'right'}
RM={'align':'right','fmt':MONEY}
RQ={'align':'right','fmt':QTY}
D={'date':DATE}
def docx(a,b): return "IIF(TRIM(%s) <> '', %s, %s)"%(F(a),F(a),F(b))

# Listagem Empresa: a party per group, its addresses below (hidden without CEP).
cols=[("CEP",T("Cep"),20),("Logradouro",T("Logradouro")+", "+T("numero"),55),("Bairro",T("bairro"),30),
      ("Cidade/UF",T("cidade")+" - "+T("estado"),35),("Contato",T("contato"),25),("Telefone",T("telefone"),25)]
grp=[{"condition":F("referencia"),"header":{"name":"GroupHeader1","height":7,"objects":[
    memo(0,1,20,5,T("referencia"),bold=True,fill="#E8E8E8"),
    memo(20,1,35,5,"["+docx("cnpj","cpf")+"]",bold=True,fill="#E8E8E8"),
    memo(55,1,95,5,T("razao"),bold=True,fill="#E8E8E8"),
    memo(150,1,40,5,"[IIF(TRIM(%s) <> '', 'IE: ' + %s, '')]"%(F("InscEstadual"),F("InscEstadual")),bold=True,fill="#E8E8E8")]}}]
listing("frxListagemEmpresa","Listagem Empresa",
  {"referencia":"Integer","cnpj":"Text","cpf":"Text","razao":"Text","InscEstadual":"Text","Cep":"Text","Logradouro":"Text",
   "numero":"Text","bairro":"Text","cidade":"Text","estado":"Text","contato":"Text","telefone":"Text","tipo":"Text"},
  cols, groups=grp, detail_vis="TRIM(%s) <> ''"%F("Cep"))

cols=[("Código",T("empresa"),18),("CNPJ/CPF","["+docx("cnpj","cpf")+"]",35),("Razão Social",T("razao"),87),
      ("Faturamento",T("totalFat"),30,RM),("%",T("totalPorc"),20,RM)]
listing("frxFaturamentoEmpresa","Faturamento por Empresa",
  {"empresa":"Integer","cnpj":"Text","cpf":"Text","razao":"Text","totalFat":"Currency","totalPorc":"Currency"},cols,
  totals=[memo(60,1.5,80,5,"Total:",align="right",bold=True), total_at(cols,3,"SUM(%s)"%F("totalFat"),name="SomaFaturamento")])

cols=[("Produto",T("produto"),16),("Descrição",T("descricao"),58),("Venda",T("venda"),20,RM),("Total Venda",T("totalVenda"),25,RM),
      ("Custo",T("custo"),20,RM),("Total Custo",T("totalCusto"),25,RM),("Estoque",T("estoque"),26,RQ)]
listing("frxInventarioFinanceiro","Inventário Financeiro",
  {"produto":"Integer","descricao":"Text","venda":"Currency","totalVenda":"Currency","custo":"Currency","totalCusto":"Currency","estoque":"Currency"},cols,
  totals=[memo(0,1.5,94,5,"Totais:",align="right",bold=True),total_at(cols,3,"SUM(%s)"%F("totalVenda"),name="SomaTotalVenda"),
          total_at(cols,5,"SUM(%s)"%F("totalCusto"),name="SomaTotalCusto")])

cols=[("Código",T("referencia"),18),("Descrição",T("descricao"),72),("Banco",T("numero"),18),("Agência",T("agencia")+"-"+T("digitoAg"),25),
      ("Conta",T("conta")+"-"+T("digitoConta"),32),("Situação",T("Status"),25)]
listing("frxListagemBanco","Listagem Banco",{"referencia":"Integer","descricao":"Text","numero":"Text","agencia":"Text","digitoAg":"Text",
  "conta":"Text","digitoConta":"Text","Status":"Text"},cols)

cols=[("Código",T("referencia"),20),("Descrição",T("descricao"),100),("Tipo",T("tipo"),30),("Classificação",T("classificacao"),40)]
listing("frxListagemPlanoContas","Listagem Classificação de Conta",{"referencia":"Integer","descricao":"Text","tipo":"Text","classificacao":"Text"},cols)

cols=[("Código",T("referencia"),20),("Descrição",T("descricao"),130),("Situação",T("status"),40)]
listing("frxListagemTipoDocumento","Listagem Forma de Pagamento",{"referencia":"Integer","descricao":"Text","status":"Text"},cols)

cols=[("Código",T("referencia"),20),("Nome",T("nome")+" "+T("sobrenome"),110),("Comissão %",T("comissao"),30,RM),("Situação",T("Status"),30)]
listing("frxListagemVendedor","Listagem Vendedor",{"referencia":"Integer","nome":"Text","sobrenome":"Text","comissao":"Currency","Status":"Text"},cols)

cols=[("Código",T("referencia"),20),("Nome",T("nome")+" "+T("sobrenome"),75),("Login",T("login"),50),
      ("Administrador","[IIF(%s = 'S', 'Sim', 'Não')]"%F("administrador"),25),("Situação",T("Status"),20)]
listing("frxListagemUsuario","Listagem Usuário",{"referencia":"Integer","nome":"Text","sobrenome":"Text","login":"Text","administrador":"Text","Status":"Text"},cols)

cols=[("Emissão",T("emissao"),20,D),("Vencimento",T("vencimento"),22,D),("Tipo",T("tipoRegistro"),22),("Empresa",T("empresa"),50),
      ("Prazo",T("prazo"),14,R),("Descrição",T("descricao"),50),("Pagamento",T("pagamento"),22,D),("Forma",T("tipoDocumento"),27),
      ("Valor",T("valor"),25,RM),("Documento",T("documento"),25)]
listing("frxListagemCpr","Listagem Contas a Pagar e Receber",{"emissao":"DateTime","vencimento":"DateTime","tipoRegistro":"Text",
  "empresa":"Text","prazo":"Text","descricao":"Text","pagamento":"DateTime","tipoDocumento":"Text","valor":"Currency","documento":"Text"},cols,
  landscape=True, totals=[
    memo(150,1.5,50,5,"A Pagar:",align="right",bold=True),
    memo(200,1.5,52,5,"[FormatFloat('%s', SUM(IIF(TRIM(%s) = 'A Pagar', %s, 0)))]"%(MONEY,F("tipoRegistro"),F("valor")),align="right",bold=True,name="SomaAPagar"),
    memo(150,7,50,5,"A Receber:",align="right",bold=True),
    memo(200,7,52,5,"[FormatFloat('%s', SUM(IIF(TRIM(%s) = 'A Receber', %s, 0)))]"%(MONEY,F("tipoRegistro"),F("valor")),align="right",bold=True,name="SomaAReceber")])

# Entries and exits: a document per group, its items below.
QV="%s * %s"%(F("quantidade"),F("valorUnitario"))
es_schema={"referencia":"Integer","emissao":"DateTime","empresa":"Text","descricao":"Text","valor":"Currency","documento":"Text",
   "unidade":"Text","quantidade":"Currency","produto":"Text","valorUnitario":"Currency","PCusto":"Currency"}
cols=[("UN",T("unidade"),15),("Produto",T("produto"),95),("Quantidade",T("quantidade"),25,RQ),("Valor Unit.",T("valorUnitario"),25,RM),
      ("Total","["+QV+"]",30,RM)]
def sums(prefix, top, cols, qi, vi, val_expr, label):
    return [memo(40,top,70,5,label,align="right",bold=True),
            total_at(cols,qi,"SUM(%s)"%F("quantidade"),fmt=QTY,top=top,name="SomaQtd"+prefix),
            total_at(cols,vi,"SUM(%s)"%val_expr,top=top,name="SomaValor"+prefix)]
for nome,tit in (("frxListagemEntrada","Listagem Entrada"),("frxListagemSaida","Listagem Saída")):
    grp=[{"condition":F("referencia"),
          "header":{"name":"GroupHeader1","height":7,"objects":[
             memo(0,1,25,5,"[FormatDateTime('dd/mm/yyyy', %s)]"%F("emissao"),bold=True,fill="#E8E8E8"),
             memo(25,1,70,5,T("empresa"),bold=True,fill="#E8E8E8"),
             memo(95,1,40,5,T("descricao"),bold=True,fill="#E8E8E8"),
             memo(135,1,25,5,"Doc. "+T("documento"),bold=True,fill="#E8E8E8"),
             memo(160,1,30,5,T("valor"),align="right",fmt=MONEY,bold=True,fill="#E8E8E8")]},
          "footer":{"name":"GroupFooter1","height":7,"objects":sums("Grupo",0.5,cols,2,4,QV,"Total do documento:")}}]
    listing(nome,tit,es_schema,cols,groups=grp,totals=sums("Geral",1.5,cols,2,4,QV,"Total geral:"))

cols=[("Emissão",T("emissao"),22,D),("Empresa",T("empresa"),73),("Documento",T("documento"),20),("Quantidade",T("quantidade"),25,RQ),
      ("Valor Unit.",T("valorUnitario"),22,RM),("Total","["+QV+"]",28,RM)]
for nome,tit in (("frxEntradaProduto","Entrada por Produto"),("frxSaidaProduto","Saída por Produto")):
    grp=[{"condition":F("produto"),
          "header":{"name":"GroupHeader1","height":7,"objects":[
             memo(0,1,160,5,T("produto"),bold=True,fill="#E8E8E8"),memo(160,1,30,5,"UN: "+T("unidade"),bold=True,fill="#E8E8E8")]},
          "footer":{"name":"GroupFooter1","height":7,"objects":sums("Grupo",0.5,cols,3,5,QV,"Total do produto:")}}]
    listing(nome,tit,es_schema,cols,groups=grp,totals=sums("Geral",1.5,cols,3,5,QV,"Total geral:"))

QC="%s * %s"%(F("quantidade"),F("PCusto"))
cols=[("Emissão",T("emissao"),22,D),("Empresa",T("empresa"),73),("Documento",T("documento"),20),("Quantidade",T("quantidade"),25,RQ),
      ("Custo",T("PCusto"),22,RM),("Total","["+QC+"]",28,RM)]
grp=[{"condition":F("produto"),
      "header":{"name":"GroupHeader1","height":7,"objects":[
         memo(0,1,160,5,T("produto"),bold=True,fill="#E8E8E8"),memo(160,1,30,5,"UN: "+T("unidade"),bold=True,fill="#E8E8E8")]},
      "footer":{"name":"GroupFooter1","height":7,"objects":sums("Grupo",0.5,cols,3,5,QC,"Total do produto:")}}]
listing("frxPerdaProduto","Perda por Produto",es_schema,cols,groups=grp,totals=sums("Geral",1.5,cols,3,5,QC,"Total geral:"))

cols=[("Classificação",T("planoConta"),80),("Crédito",T("credito"),30,RM),("% Crédito",T("porccredito"),20,RM),
      ("Débito",T("debito"),30,RM),("% Débito",T("porcdebito"),30,RM)]
listing("frxTotPlanoContas","Totalização Classificação de Conta",{"planoConta":"Text","credito":"Currency","debito":"Currency",
  "porccredito":"Currency","porcdebito":"Currency"},cols,totals=[memo(0,1.5,80,5,"Totais:",align="right",bold=True),
  total_at(cols,1,"SUM(%s)"%F("credito"),name="SomaCredito"),total_at(cols,3,"SUM(%s)"%F("debito"),name="SomaDebito")])

cols=[("Produto",T("produto"),20),("Descrição",T("descricao"),105),("Código de Barras",T("codigoBarras"),40),("Venda",T("venda"),25,RM)]
grp=[{"condition":F("departamento"),"header":{"name":"GroupHeader1","height":7,"objects":[
      memo(0,1,190,5,"Departamento: "+T("departamento"),bold=True,fill="#E8E8E8")]}}]
listing("frxListagemProdutoDepartamento","Listagem de Produtos / Departamento",{"departamento":"Text","produto":"Integer","descricao":"Text",
  "codigoBarras":"Text","venda":"Currency"},cols,groups=grp)

cols=[("Data",T("dataCadastro"),18,D),("Número",T("numero"),16,R),("Série",T("serie")+"/"+T("serieXML"),12),("Mod.",T("modelo")+"/"+T("modeloXML"),12),
      ("Empresa",T("empresa"),52),("CFOP",T("cfop"),11),("Situação",T("status"),20),("Produtos",T("totalProdutos"),22,RM),
      ("BC ICMS",T("bcIcms"),22,RM),("ICMS",T("valorIcms"),20,RM),("ICMS ST",T("icmsSt"),20,RM),("IPI",T("valorIpi"),20,RM),("Total",T("totalNota"),32,RM)]
tot=[memo(0,1.5,141,5,"Totais:",align="right",bold=True)]
for i,c in ((7,"totalProdutos"),(8,"bcIcms"),(9,"valorIcms"),(10,"icmsSt"),(11,"valorIpi"),(12,"totalNota")):
    tot.append(total_at(cols,i,"SUM(%s)"%F(c),name="Soma_"+c))
listing("frxListagemNF","Listagem Notas Fiscais",{"dataCadastro":"DateTime","numero":"Integer","serie":"Text","serieXML":"Text","modelo":"Text",
  "modeloXML":"Text","empresa":"Text","cfop":"Text","status":"Text","totalProdutos":"Currency","bcIcms":"Currency","valorIcms":"Currency",
  "icmsSt":"Currency","valorIpi":"Currency","totalNota":"Currency"},cols,landscape=True,totals=tot)

cols=[("Código",T("Vendedor_Ref"),20),("Vendedor",T("nome")+" "+T("sobrenome"),80),("Total Vendas",T("TotVendas"),32,RM),
      ("Comissão %",T("comissao"),25,RM),("Valor Comissão",T("VlComissao"),33,RM)]
listing("frxComissaoVendedor","Comissão de Vendedor",{"Vendedor_Ref":"Integer","nome":"Text","sobrenome":"Text","TotVendas":"Currency",
  "comissao":"Currency","VlComissao":"Currency","TxtFiltro":"Text"},cols,extra="Filtro: "+T("TxtFiltro"),
  totals=[memo(0,1.5,100,5,"TOTAL GERAL:",align="right",bold=True),total_at(cols,2,"SUM(%s)"%F("TotVendas"),name="SomaTotVendas"),
          total_at(cols,4,"SUM(%s)"%F("VlComissao"),name="SomaVlComissao")])
E='frxMEmpresa'
def FE(n): return F(n,E)
def TE(n): return T(n,E)
def rect(l,t,w,h):
    return {"type":"Rect","left":l,"top":t,"width":w,"height":h}
def write_t(name,title,datasets,pages):
    t={"name":title,"datasets":datasets,"pages":pages}
    with open(os.path.join(OUT,name+'.json'),'w') as f:
        json.dump(t,f,ensure_ascii=False,indent=1); f.write('\n')

empresa_schema={"nomeFantasia":"Text","razaoSocial":"Text","logradouro":"Text","numero":"Text","bairro":"Text","cidade":"Text","uf":"Text",
  "cep":"Text","cnpjCpf":"Text","inscEstadual":"Text","telefone":"Text"}
pedido_schema={"referencia":"Integer","emissao":"DateTime","documento":"Text","descricao":"Text","valor":"Currency","frete":"Currency",
  "despesa":"Currency","desconto":"Currency","juros":"Currency","unidade":"Text","produto":"Text","quantidade":"Currency",
  "valorUnitario":"Currency","descontoItem":"Currency","vendedor":"Text","empresa":"Integer","empRazao":"Text","empInscEst":"Text",
  "endTipo":"Text","endCep":"Text","endLogradouro":"Text","endNumero":"Text","endComp":"Text","endBairro":"Text","endCidade":"Text",
  "endEstado":"Text","endContato":"Text","endTelefone":"Text","empCnpj":"Text","empCpf":"Text","parcelas":"Text","obs":"Memo"}
TEL="IIF(Length(%s) >= 10, '(' + Copy(%s, 1, 2) + ') ' + Copy(%s, 3, 4) + '-' + Copy(%s, 7, 4), %s)"%((FE("telefone"),)*5)
QV="%s * %s"%(F("quantidade"),F("valorUnitario"))

def folha_pedido(name, titulo_folha, titulo, compra):
    W=200
    cab=[rect(0,0,W,26),
       memo(2,1,140,7,TE("nomeFantasia"),bold=True,size=13),
       memo(2,8,140,5,TE("logradouro")+", "+TE("numero")+" - "+TE("bairro")+" - "+TE("cidade")+"/"+TE("uf")+" - CEP "+TE("cep")),
       memo(2,13,140,5,"CNPJ/CPF: "+TE("cnpjCpf")+"   I.E.: "+TE("inscEstadual")),
       memo(2,18,140,5,"Telefone: ["+TEL+"]"),
       rect(145,2,53,22),
       memo(145,3,53,6,titulo_folha,align="center",bold=True,size=12),
       memo(147,10,22,4,"NÚMERO",bold=True,size=7),
       memo(147,14,22,5,"[FormatFloat('00000#', %s)]"%F("referencia"),bold=True,name="MemoNumero"),
       memo(170,10,27,4,"DATA / HORA",bold=True,size=7),
       memo(170,14,27,5,"[FormatDateTime('dd/mm/yyyy', %s)]"%F("emissao"))]
    doc="IIF(Length(Trim(%s)) = 14, %s, %s)"%(F("empCpf"),F("empCpf"),F("empCnpj"))
    comp="IIF(Trim(%s) <> '', ' - ' + %s, '')"%(F("endComp"),F("endComp"))
    gh=[rect(0,1,W,30 if not compra else 24),
        memo(2,2,150,5,("Fornecedor: " if compra else "Cliente: ")+T("empRazao"),bold=True),
        memo(152,2,46,5,"COD: "+T("empresa")),
        memo(2,7,100,5,"Cnpj / Cpf: ["+doc+"]"),
        memo(102,7,96,5,"I.E: "+T("empInscEst")),
        memo(2,12,196,5,T("endLogradouro")+", "+T("endNumero")+"["+comp+"] - "+T("endBairro")+" - "+T("endCidade")+"/"+T("endEstado")+" - CEP "+T("endCep")),
        memo(2,17,100,5,"Telefone: "+T("endTelefone"))]
    h=26
    if not compra:
        gh += [memo(102,17,96,5,"Contato: "+T("endContato")),
               memo(2,22,120,5,"Aos Cuidados do(a) Sr(a).: "+T("endContato")),
               memo(122,22,76,5,"VENDEDOR: "+T("vendedor")),
               memo(0,33,W,5,"Segue abaixo os itens solicitados para orçamento:")]
        h=39
    else:
        gh += [memo(102,17,96,5,"Contato: "+T("endContato"))]
    cols=[("CÓDIGO - DESCRIÇÃO DO PRODUTO",T("produto"),74),("QTDE",T("quantidade"),18,RQ),("UN",T("unidade"),12),
          ("VALOR UNITÁRIO",T("valorUnitario"),30,RM),("SUB.TOTAL","["+QV+"]",22,RM),
          ("DESCONTO",(T("descontoItem") if compra else "0,00"),20,RM),
          ("TOTAL","["+(QV+" - "+F("descontoItem") if compra else QV)+"]",24,RM)]
    head_objs=cols_objects(cols,top=h,header=True)
    for o in head_objs: o["fill"]="#E8E8E8"; o["font"]={"bold":True,"size":8}
    gh += head_objs
    prod = "SUM(%s)"%((QV+" - "+F("descontoItem")) if compra else QV)
    def s(c): return "SUM(%s)"%F(c)
    # Order values: the rows carry each item's share, so they add up.
    tot=[memo(0,1,120,5,"Condições de Pagamento: "+T("parcelas"),name="MemoParcelas"),
         {"type":"Memo","name":"MemoObs","left":0,"top":7,"width":120,"height":10,"text":"Observações: "+T("obs"),"stretch":False},
         memo(125,1,45,5,"Total Produtos:",align="right",bold=True), memo(170,1,30,5,"[FormatFloat('#,##0.00', %s)]"%prod,align="right",name="TotalProdutos"),
         memo(125,6,45,5,"Frete:",align="right",bold=True), memo(170,6,30,5,"[FormatFloat('#,##0.00', %s)]"%s("frete"),align="right",name="TotalFrete"),
         memo(125,11,45,5,"Desconto:",align="right",bold=True), memo(170,11,30,5,"[FormatFloat('#,##0.00', %s)]"%s("desconto"),align="right",name="TotalDesconto"),
         memo(125,16,45,5,"Despesa:",align="right",bold=True), memo(170,16,30,5,"[FormatFloat('#,##0.00', %s)]"%s("despesa"),align="right",name="TotalDespesa"),
         memo(125,21,45,5,"Juros:",align="right",bold=True), memo(170,21,30,5,"[FormatFloat('#,##0.00', %s)]"%s("juros"),align="right",name="TotalJuros"),
         memo(125,27,45,6,"Valor Pedido:",align="right",bold=True,size=11),
         memo(165,27,35,6,"[FormatFloat('#,##0.00', %s + %s + %s + %s - %s)]"%(prod,s("frete"),s("despesa"),s("juros"),s("desconto")),align="right",bold=True,size=11,name="ValorPedido"),
         line(10,45,80), memo(10,46,80,5,"Assinatura do Cliente" if not compra else "Assinatura",align="center")]
    bands=[{"type":"PageHeader","name":"PageHeader1","height":28,"objects":cab},
      {"type":"MasterData","name":"MasterData1","dataset":DS,"height":5,
       "groups":[{"condition":F("referencia"),"header":{"name":"GroupHeader1","height":h+6,"objects":gh},
                  "footer":{"name":"GroupFooter1","height":52,"objects":[line(0,0.5,W)]+tot}}],
       "objects":cols_objects(cols)},
      {"type":"PageFooter","name":"PageFooter1","height":6,"objects":[line(0,0,W),
        memo(0,1,100,5,"[<Date>]  [<Time>]"),memo(100,1,100,5,"Página: [<Page#>] / [<TotalPages#>]",align="right")]}]
    write_t(name,titulo,{DS:pedido_schema,E:empresa_schema},[page(bands,margins=(5,5,5,4))])

folha_pedido("frxPedido","PEDIDO","Pedido",False)
folha_pedido("frxCompra","COMPRA DE MERCADORIA","Compra de Mercadoria",True)

# Receipt roll: 78 mm wide, as tall as it runs.
W=72
dia=("IIF(DayOfWeek(<Date>) = 1, 'Domingo', IIF(DayOfWeek(<Date>) = 2, 'Segunda-Feira', IIF(DayOfWeek(<Date>) = 3, 'Terca-Feira', "
     "IIF(DayOfWeek(<Date>) = 4, 'Quarta-Feira', IIF(DayOfWeek(<Date>) = 5, 'Quinta-Feira', IIF(DayOfWeek(<Date>) = 6, 'Sexta-Feira', 'Sábado'))))))")
def s(c): return "SUM(%s)"%F(c)
nome="IIF(Trim(%s) <> '', %s, %s)"%(FE("nomeFantasia"),FE("nomeFantasia"),FE("razaoSocial"))
comp="IIF(Trim(%s) <> '', ' ' + %s, '')"%(F("endComp"),F("endComp"))
L=4.6
bands=[{"type":"ReportTitle","name":"ReportTitle1","height":50,"objects":[
   memo(0,0,W,6,"["+nome+"]",align="center",bold=True,size=11,name="MemoEmpresa"),
   memo(0,6,W,L,"Telefone: ["+TEL+"]",align="center",size=8),
   line(0,11,W), memo(0,12,W,6,"CUPOM DE VENDA",align="center",bold=True,size=11),
   memo(0,18,W,L,"Pedido: "+T("referencia")+"   Data: [FormatDateTime('dd/mm/yyyy hh:nn', %s)]"%F("emissao"),size=8),
   memo(0,18+L,W,L,"Cliente: "+T("empRazao"),size=8),
   memo(0,18+2*L,W,2*L,T("endLogradouro")+", "+T("endNumero")+"["+comp+"] - "+T("endBairro")+" - "+T("endCidade")+"/"+T("endEstado"),size=8),
   memo(0,18+4*L,W,L,"Telefone: "+T("endTelefone"),size=8),
   memo(0,18+5*L,W,L,"Vendedor: "+T("vendedor"),size=8), line(0,49,W)]},
 {"type":"MasterData","name":"MasterData1","dataset":DS,"height":2*L,
  "header":{"name":"Cabecalho1","height":L+0.5,"objects":[memo(0,0,36,L,"Produto",bold=True,size=8),memo(36,0,14,L,"Qtde",align="right",bold=True,size=8),
     memo(50,0,11,L,"Unit.",align="right",bold=True,size=8),memo(61,0,11,L,"Total",align="right",bold=True,size=8)]},
  "objects":[memo(0,0,W,L,T("produto"),size=8),
     memo(30,L,20,L,T("quantidade"),align="right",fmt="#,##0.###",size=8),
     memo(50,L,11,L,T("valorUnitario"),align="right",fmt=MONEY,size=8),
     memo(61,L,11,L,"["+QV+"]",align="right",fmt=MONEY,size=8)]},
 {"type":"ReportSummary","name":"ReportSummary1","height":66,"objects":[line(0,0.5,W),
   memo(0,1,45,L,"SubTotal R$:",align="right",size=8),memo(45,1,27,L,"[FormatFloat('#,##0.00', SUM(%s))]"%QV,align="right",size=8,name="SubTotal"),
   memo(0,1+L,45,L,"Desconto R$:",align="right",size=8),memo(45,1+L,27,L,"[FormatFloat('#,##0.00', %s)]"%s("desconto"),align="right",size=8,name="Desconto"),
   memo(0,1+2*L,45,L,"Frete R$:",align="right",size=8),memo(45,1+2*L,27,L,"[FormatFloat('#,##0.00', %s)]"%s("frete"),align="right",size=8,name="Frete"),
   memo(0,1+3*L,45,L,"Despesa R$:",align="right",size=8),memo(45,1+3*L,27,L,"[FormatFloat('#,##0.00', %s)]"%s("despesa"),align="right",size=8,name="Despesa"),
   memo(0,2+4*L,45,6,"Total R$:",align="right",bold=True,size=10),
   memo(40,2+4*L,32,6,"[FormatFloat('#,##0.00', SUM(%s) - %s + %s + %s)]"%(QV,s("desconto"),s("frete"),s("despesa")),align="right",bold=True,size=10,name="Total"),
   memo(0,28,W,2*L,T("obs"),size=8,name="MemoObs"),
   memo(0,38,W,L,"Dt. Emissão: [DateToStr(<Date>)] [%s] - Hora: [<Time>]"%dia,size=7,name="MemoDataEmissao"),
   memo(0,38+L,W,L,"Recebi(emos) a(s) mercadoria(s) acima descrita(s).",size=7),
   line(5,58,62), memo(0,59,W,L,"Assinatura",align="center",size=7)]}]
write_t("frxPedidoTermico","Cupom de Venda",{DS:pedido_schema,E:empresa_schema},
        [{"name":"Page1","width":78,"height":200,"endless":True,"margins":{"left":3,"top":3,"right":3,"bottom":3},"bands":bands}])

# Cash closing.
W=190
FMT="###,###,##0.00"
def sumif(k): return "SUM(IIF(Trim(%s) = '%s', %s, 0))"%(F("TipoRegistro"),k,F("TotalTipo"))
rec=sumif("C"); pago=sumif("D")
bands=[title_band("Fechamento de Caixa",W),
 {"type":"MasterData","name":"MasterData1","dataset":DS,"height":5,
  "header":{"name":"Cabecalho1","height":18,"objects":[
     memo(0,0,95,5,"Abertura: [FormatDateTime('dd/mm/yyyy hh:nn', %s)]"%F("DataHoraAbertura")),
     memo(95,0,95,5,"Fechamento: [FormatDateTime('dd/mm/yyyy hh:nn', <Now>)]"),
     memo(0,5,190,5,"Operador: "+T("Nome")),
     memo(0,12,40,5,"Tipo",bold=True),memo(40,12,50,5,"Total",align="right",bold=True),
     memo(90,12,50,5,"Suprimento",align="right",bold=True),memo(140,12,50,5,"Sangria",align="right",bold=True),line(0,17.5,W)]},
  "objects":[memo(0,0,40,5,T("TipoRegistro")),memo(40,0,50,5,T("TotalTipo"),align="right",fmt=FMT),
     memo(90,0,50,5,T("suprimento"),align="right",fmt=FMT),memo(140,0,50,5,T("sangria"),align="right",fmt=FMT)]},
 {"objects_footer":[line(0,1,W),
   memo(90,3,50,5,"Valor Recebido",bold=True),memo(140,3,50,5,"[FormatFloat('%s', %s)]"%(FMT,rec),align="right",name="ValorRecebido"),
   memo(90,9,50,5,"Valor Pago",bold=True),memo(140,9,50,5,"[FormatFloat('%s', %s)]"%(FMT,pago),align="right",name="ValorPago"),
   # Supply and withdrawal are the closing's own, on its last row.
   memo(90,15,50,5,"Suprimento",bold=True),memo(140,15,50,5,"[FormatFloat('%s', %s)]"%(FMT,F("suprimento")),align="right",name="Suprimento"),
   memo(90,21,50,5,"Sangria",bold=True),memo(140,21,50,5,"[FormatFloat('%s', %s)]"%(FMT,F("sangria")),align="right",name="Sangria"),
   memo(90,27,50,6,"Saldo Total",bold=True,size=11),
   memo(140,27,50,6,"[FormatFloat('%s', %s - %s + %s - %s)]"%(FMT,rec,pago,F("suprimento"),F("sangria")),align="right",bold=True,size=11,name="SaldoTotal")]},
 footer(W)]
md=bands[1]; fb=bands[2]
md["footer"]={"name":"Rodape1","height":34,"objects":fb["objects_footer"]}
del bands[2]
write_t("frxFechamentoCaixa","Fechamento de Caixa",{DS:{"DataHoraAbertura":"DateTime","Nome":"Text","TipoRegistro":"Text","TotalTipo":"Currency",
   "suprimento":"Currency","sangria":"Currency"}},[page(bands)])

# Cash flow: days, months and the bank balance they start from.
D2="frxDataSet_2"; D3="frxDataSet_3"
cf={"vencimento":"DateTime","credito":"Currency","debito":"Currency"}
# The running sums are the runner's: they go on across pages.
cfd=dict(cf,SomaDia="Currency",SaldoBanco="Currency"); cfm=dict(cf,SomaMes="Currency")
saldo0="SUM(%s, 'MasterSaldo')"%F("saldo",D3)
bands=[title_band("Fluxo de Caixa (Sintético)",W),
 {"type":"MasterData","name":"MasterSaldo","dataset":D3,"height":7,"objects":[
    memo(0,1,140,5,"Saldo bancário inicial",bold=True),memo(140,1,50,5,T("saldo",D3),align="right",fmt=MONEY,bold=True,name="SaldoInicial")]},
 {"type":"MasterData","name":"MasterDia","dataset":DS,"height":5,
  "header":{"name":"CabecalhoDia","height":12,"objects":[memo(0,0,190,5,"Movimento diário",bold=True,size=11),
     memo(0,6,30,5,"Dia",bold=True),memo(30,6,35,5,"Crédito",align="right",bold=True),memo(65,6,35,5,"Débito",align="right",bold=True),
     memo(100,6,40,5,"Saldo do dia",align="right",bold=True),memo(140,6,50,5,"Saldo bancário",align="right",bold=True),line(0,11.5,W)]},
  "objects":[memo(0,0,30,5,T("vencimento"),datef=DATE),memo(30,0,35,5,T("credito"),align="right",fmt=MONEY),
     memo(65,0,35,5,T("debito"),align="right",fmt=MONEY),
     memo(100,0,40,5,T("SomaDia"),align="right",fmt=MONEY),
     memo(140,0,50,5,T("SaldoBanco"),align="right",fmt=MONEY,name="SaldoBancario")]},
 {"type":"MasterData","name":"MasterMes","dataset":D2,"height":5,
  "header":{"name":"CabecalhoMes","height":14,"objects":[memo(0,2,190,5,"Movimento mensal",bold=True,size=11),
     memo(0,8,30,5,"Mês",bold=True),memo(30,8,35,5,"Crédito",align="right",bold=True),memo(65,8,35,5,"Débito",align="right",bold=True),
     memo(100,8,40,5,"Soma do mês",align="right",bold=True),line(0,13.5,W)]},
  "objects":[memo(0,0,30,5,"[FormatDateTime('mm/yyyy', %s)]"%F("vencimento",D2)),memo(30,0,35,5,T("credito",D2),align="right",fmt=MONEY),
     memo(65,0,35,5,T("debito",D2),align="right",fmt=MONEY),
     memo(100,0,40,5,T("SomaMes",D2),align="right",fmt=MONEY)]},
 footer(W)]
write_t("frxFluxoCaixaSintetico","Fluxo de Caixa (Sintético)",{DS:cfd,D2:cfm,D3:{"saldo":"Currency"}},[page(bands)])

# NF mirror.
W=198.2
D1,D2,D3,D4,D5,D6="frxDataSet_1","frxDataSet_2","frxDataSet_3","frxDataSet_4","frxDataSet_5","frxDataSet_6"
def box(l,t,w,h,label,text,name=None,align=None,fmt=None,datef=None):
    return [rect(l,t,w,h),memo(l+0.5,t+0.3,w-1,3,label,size=5),memo(l+0.5,t+3,w-1,h-3.2,text,size=7,name=name,align=align,fmt=fmt,datef=datef)]
def sec(t,title): return memo(0,t,W,3.5,title,bold=True,size=6)
doc1="IIF(Length(Trim(%s)) > 14, %s, %s)"%(F("cnpj",D1),F("cnpj",D1),F("cpf",D1))
vt="SimpleRoundTo(Trunc((%s * %s - %s) * 1000) / 1000, -2)"%(F("quantidade",D3),F("valorUnitario",D3),F("desconto",D3))
cab=[rect(0,0,W,22),
  memo(2,1,130,6,TE("razaoSocial"),bold=True,size=11),
  memo(2,7,130,4,TE("logradouro")+", "+TE("numero")+" - "+TE("bairro")+" - "+TE("cidade")+"/"+TE("uf")+" - CEP "+TE("cep"),size=7),
  memo(2,11,130,4,"CNPJ/CPF: "+TE("cnpjCpf")+"   I.E.: "+TE("inscEstadual"),size=7),
  memo(135,1,61,7,"ESPELHO NOTA FISCAL",align="center",bold=True,size=11),
  memo(135,9,61,4,"DATA E HORA DA IMPRESSÃO:",align="center",size=6),
  memo(135,13,61,5,"[DateToStr(<Date>)] às [<Time>]",align="center",size=8,name="MemoImpressao")]
y=24
dest=[sec(y,"DESTINATÁRIO/REMETENTE")]
y+=3.5
dest+=box(0,y,120,8,"NOME/RAZÃO SOCIAL",T("razao",D1))+box(120,y,40,8,"CNPJ/CPF","["+doc1+"]",name="MemoCnpjCpf")+box(160,y,38.2,8,"DATA EMISSÃO",T("dataCadastro",D2),datef=DATE)
y+=8
dest+=box(0,y,90,8,"ENDEREÇO",T("logradouro",D1)+", "+T("numero",D1)+" "+T("complemento",D1))+box(90,y,45,8,"BAIRRO",T("bairro",D1))+box(135,y,25,8,"CEP",T("cep",D1))+box(160,y,38.2,8,"DATA DA ENTRADA/SAÍDA",T("dataSaida",D2),datef=DATE)
y+=8
dest+=box(0,y,80,8,"MUNICÍPIO",T("cidade",D1))+box(80,y,15,8,"UF","[UpperCase(%s)]"%F("estado",D1))+box(95,y,40,8,"FONE",T("telefone",D1))+box(135,y,63.2,8,"INSCRIÇÃO ESTADUAL",T("inscEstadual",D1))
y+=9
head={"type":"PageHeader","name":"PageHeader1","height":y,"objects":cab+dest}
fat={"type":"MasterData","name":"MasterFatura","dataset":D4,"height":5,"columns":3,"columnWidth":66,
     "header":{"name":"CabecalhoFatura","height":4,"objects":[sec(0,"FATURA")]},
     "objects":[rect(0,0,65,5),memo(1,0.5,25,4,T("Referencia",D4)+" - "+T("NumeroParcela",D4),size=7),
                memo(26,0.5,18,4,T("vencimento",D4),datef=DATE,size=7),memo(44,0.5,20,4,T("valor",D4),fmt=MONEY,align="right",size=7)]}
cols=[("CÓD. PROD",T("produto_Ref",D3),12),("DESCRIÇÃO DO PRODUTO/SERVIÇO",T("produto_Desc",D3),40.2),("NCM/SH",T("ncm",D3),12),
 ("CST / CSOSN",T("cst_Icms",D3),9),("CFOP",T("operacao",D3),9),("UN",T("unidade",D3),7),("QTD",T("quantidade",D3),12,{'align':'right','fmt':'#,##0.####'}),
 ("V. UNIT.",T("valorUnitario",D3),13,{'align':'right','fmt':'#,##0.00##'}),("V. TOTAL","["+vt+"]",14,RM),("BC. ICMS",T("baseCalculo_Icms",D3),13,RM),
 ("V. ICMS",T("valor_Icms",D3),11,RM),("V. IPI",T("Valor_Ipi",D3),10,RM),("ALIQ. ICMS",T("icms",D3),8,RM),("ALIQ. IPI",T("ipi",D3),7,RM),
 ("V. ICMS ST",T("valor_Icms_St",D3),11,RM),("V.DESC",T("desconto",D3),10,RM)]
ho=cols_objects(cols,top=4,h=6,header=True); bo=cols_objects(cols,h=4)
for o in ho: o["font"]={"bold":True,"size":5}; o["frame"]=["left","top","right","bottom"]
for o in bo: o["font"]={"size":6}
for o in ho:
    if o["text"]=="V. TOTAL": o["name"]="TituloValorTotal"
for o in bo:
    if o["text"].startswith("[SimpleRoundTo"): o["name"]="MemoValorTotal"
def S(c): return "[FormatFloat('#,##0.00', SUM(%s))]"%F(c,D3)
y=1
imp=[sec(y,"CÁLCULO DO IMPOSTO")]; y+=3.5
w5=W/5
imp+=box(0,y,w5,8,"BASE DE CÁLCULO DO ICMS",S("BaseCalculo_ICMS"),align="right",name="TotalBaseIcms")+box(w5,y,w5,8,"VALOR DO ICMS",S("Valor_ICMS"),align="right",name="TotalIcms")\
    +box(2*w5,y,w5,8,"BASE DE CÁLCULO DO ICMS SUBSTITUIÇÃO",S("BaseCalculo_ICMS_ST"),align="right",name="TotalBaseSt")+box(3*w5,y,w5,8,"VALOR DO ICMS SUBSTITUIÇÃO",S("Valor_ICMS_ST"),align="right",name="TotalSt")\
    +box(4*w5,y,w5,8,"VALOR TOTAL DOS PRODUTOS",S("valortotal"),align="right",name="TotalProdutos")
y+=8
imp+=box(0,y,w5,8,"VALOR DO FRETE",S("rateio_frete"),align="right",name="TotalFrete")+box(w5,y,w5,8,"VALOR DO SEGURO","0,00",align="right",name="TotalSeguro")\
    +box(2*w5,y,w5*0.5,8,"DESCONTO",S("desconto"),align="right",name="TotalDesconto")+box(2.5*w5,y,w5*0.75,8,"OUTRAS DESPESAS ACESSÓRIAS",S("rateio_despesa"),align="right",name="TotalDespesas")\
    +box(3.25*w5,y,w5*0.75,8,"VALOR DO IPI",S("Valor_IPI"),align="right",name="TotalIpi")+box(4*w5,y,w5,8,"VALOR TOTAL DA NOTA",T("valorTotal",D2),align="right",fmt=MONEY,name="TotalNota")
y+=9
itens={"type":"MasterData","name":"MasterItens","dataset":D3,"height":4,
  "header":{"name":"CabecalhoItens","height":10,"objects":[sec(0,"DADOS DO PRODUTO/SERVIÇO")]+ho},
  "footer":{"name":"RodapeItens","height":y,"objects":imp},"objects":bo}
y=0
tr=[sec(y,"TRANSPORTADOR/VOLUMES TRANSPORTADOS")]; y+=3.5
tr+=box(0,y,80,8,"RAZÃO SOCIAL",T("razaoSocial",D5))+box(80,y,30,8,"FRETE POR CONTA",T("fretePorConta",D2))+box(110,y,25,8,"PLACA DO VEÍCULO",T("placa",D6))\
   +box(135,y,10,8,"UF",T("uf",D6))+box(145,y,53.2,8,"CNPJ/CPF","[IIF(Trim(%s) <> '', %s, %s)]"%(F("cnpj",D6),F("cnpj",D6),F("cpf",D6)))
y+=8
tr+=box(0,y,80,8,"ENDEREÇO",T("logradouro",D5)+", "+T("numero",D5))+box(80,y,55,8,"MUNICÍPIO",T("cidade",D5))+box(135,y,10,8,"UF",T("uf",D5))+box(145,y,53.2,8,"INSCRIÇÃO ESTADUAL",T("inscEstadual",D5))
y+=8
ww=W/6
for i,(lab,c,fm) in enumerate((("QUANTIDADE","vol_Quantidade","#,##0"),("ESPÉCIE","vol_Especie",None),("MARCA","vol_Marca",None),("NUMERAÇÃO","vol_Numeracao",None),
                          ("PESO BRUTO","vol_PesoBruto","#,##0.000"),("PESO LÍQUIDO","vol_PesoLiquido","#,##0.000"))):
    tr+=box(i*ww,y,ww,8,lab,T(c,D2),fmt=fm,align="right" if fm else None)
y+=9
tr+=[sec(y,"DADOS ADICIONAIS")]; y+=3.5
tr+=box(0,y,130,25,"INFORMAÇÕES COMPLEMENTARES",T("obs",D2),name="MemoObs")+box(130,y,68.2,25,"RESERVADO AO FISCO","")
y+=26
resumo={"type":"ReportSummary","name":"ReportSummary1","height":y,"objects":tr}
bands=[head,fat,itens,resumo,footer(W)]
nf={"Empresa_Ref":"Integer","dataCadastro":"DateTime","dataSaida":"DateTime","fretePorConta":"Text","vol_Quantidade":"Currency","vol_Especie":"Text",
    "vol_Marca":"Text","vol_Numeracao":"Text","vol_PesoBruto":"Currency","vol_PesoLiquido":"Currency","obs":"Memo","valorTotal":"Currency",
    "Ambiente":"Text","chave":"Text","numero":"Integer","serie":"Text","status":"Text","protocolo":"Text","dHRecbto":"Text"}
it={"produto_Ref":"Integer","produto_Desc":"Text","ncm":"Text","cst_Icms":"Text","operacao":"Text","unidade":"Text","quantidade":"Currency",
    "valorUnitario":"Currency","desconto":"Currency","valor_Icms":"Currency","baseCalculo_Icms":"Currency","Valor_Ipi":"Currency","icms":"Currency",
    "ipi":"Currency","valor_Icms_St":"Currency","BaseCalculo_ICMS_ST":"Currency","valortotal":"Currency","rateio_frete":"Currency","rateio_despesa":"Currency"}
parte={"razao":"Text","cnpj":"Text","cpf":"Text","logradouro":"Text","numero":"Text","bairro":"Text","complemento":"Text","cidade":"Text",
       "telefone":"Text","estado":"Text","inscEstadual":"Text","cep":"Text"}
write_t("frxEspelhoNF","Espelho Nota Fiscal",{D1:parte,D2:nf,D3:it,D4:{"Referencia":"Integer","NumeroParcela":"Integer","vencimento":"DateTime","valor":"Currency"},
   D5:{"razaoSocial":"Text","logradouro":"Text","numero":"Text","cidade":"Text","uf":"Text","inscEstadual":"Text"},
   D6:{"placa":"Text","uf":"Text","cnpj":"Text","cpf":"Text"},E:empresa_schema},
   [page(bands,margins=(5.9,8,5.9,8))])

# Product labels A-J: one row per label, across the columns, then down.
et_schema={"referencia":"Integer","produto_Ref":"Integer","descricao":"Text","Custo":"Currency","Venda":"Currency","Unidade":"Text",
  "Estoque":"Currency","CodigoBarras":"Text","ean":"Text","ean_Tributado":"Text","Obs":"Memo","InfProduto":"Memo","FichaTecnica":"Text",
  "PrecoPromocao":"Currency","Peso":"Integer","Formato":"Text","Comprimento":"Integer","Largura":"Integer","Diametro":"Integer",
  "DiasValidade":"Integer","Composicao":"Text"}
def bc(kind,l,t,w,h,expr,show=True,size=7,vis=None,name=None):
    o={"type":"Barcode","kind":kind,"left":l,"top":t,"width":w,"height":h,"expression":expr,"font":{"size":size}}
    if not show: o["showText"]=False
    if vis: o["visibleIf"]=vis
    if name: o["name"]=name
    return o
REF=F("produto_Ref"); VENDA="[FormatFloat('R$ #,##0.00', %s)]"%F("Venda")
def etiqueta(letra, stock, margins, cols, colw, h, objs, title):
    band={"type":"MasterData","name":"MasterData1","dataset":DS,"height":h,"columns":cols,"columnWidth":colw,"objects":objs}
    p={"name":"Page1","width":stock[0],"height":stock[1],"margins":dict(zip(("left","top","right","bottom"),margins)),"bands":[band]}
    write_t("frxEtiqueta_Produto"+letra,title,{DS:et_schema,E:empresa_schema},[p])
etiqueta("A",(216,280),(14,14,5,5),3,67,25.4,[
   memo(2,1,63,5,T("descricao"),align="center",size=8,name="MemoDescricao"),
   bc("Code39",4,6.5,59,17,REF,name="BarCode1")],"Etiqueta A")
etiqueta("B",(110,31.1),(0,0,0,0),3,36.6,31.1,[
   memo(1.5,2,33.6,7,VENDA,align="center",bold=True,size=12,name="MemoVenda"),
   memo(1.5,10,33.6,12,T("descricao"),align="center",size=8,name="MemoDescricao"),
   memo(1.5,23,33.6,5,T("CodigoBarras"),align="center",size=8,name="MemoCodigoBarras")],"Etiqueta B")
etiqueta("C",(87,100),(0,0,0,0),1,60,100,[
   memo(2,2,56,10,T("Obs"),align="center",size=8,name="MemoObs"),
   bc("EAN13",5,13,50,22,F("CodigoBarras"),name="BarCode1",vis="Length(Trim(%s)) >= 12"%F("CodigoBarras")),
   memo(2,37,56,10,T("descricao"),align="center",bold=True,size=10,name="MemoDescricao"),
   memo(2,48,56,5,TE("nomeFantasia"),align="center",size=8),
   memo(2,55,56,5,"NÃO ARMAZENAR APÓS A ",align="center",bold=True,size=8),
   memo(2,59.5,56,5,"ABERTURA DO PRODUTO",align="center",bold=True,size=8),
   memo(2,67,56,5,"Embalagem: [DateToStr(<Date>)]",size=9,name="MemoEmbalagem"),
   memo(2,73,56,5,"Validade: [DateToStr(IncDay(<Date>, %s))]"%F("DiasValidade"),size=9,name="MemoValidade")],"Etiqueta C")
etiqueta("D",(105,16),(0,0,0,0),3,32,16,[
   memo(1,0.5,30,4.5,T("produto_Ref")+" "+T("descricao"),size=6,wrap=False,name="MemoDescricao"),
   bc("Code39",2,5,28,10.5,REF,size=5,name="BarCode1")],"Etiqueta D")
etiqueta("E",(180,11),(0,0,0,0),3,58,11,[
   memo(1,0.2,56,3.6,T("produto_Ref")+" - "+T("descricao"),size=5,wrap=False,name="MemoDescricao"),
   bc("Code39",1,3.8,34,7,REF,show=False,name="BarCode1"),
   memo(35.5,4.5,22,5,T("CodigoBarras"),size=5,name="MemoCodigoBarras")],"Etiqueta E")
etiqueta("F",(100,117),(0,0,0,0),2,50,58.5,[
   memo(2,2,46,5,"Cód.: "+T("produto_Ref"),bold=True,size=9),
   memo(2,7,46,5,T("CodigoBarras"),size=8,name="MemoCodigoBarras"),
   memo(2,12,46,9,T("descricao"),size=8,name="MemoDescricao"),
   {"type":"QRCode","name":"QrObs","left":10,"top":22,"width":30,"height":30,"expression":F("Obs")}],"Etiqueta F")
def parteG(y,tit):
    return [memo(2,y,46,4.5,tit,bold=True,size=7),
      memo(2,y+4.5,46,8,T("descricao"),size=7),
      memo(2,y+12.5,20,4.5,"Cód.: "+T("produto_Ref"),size=7),
      memo(24,y+12.5,24,4.5,VENDA,align="right",bold=True,size=8),
      bc("Code39",3,y+17,44,9,REF,size=5),
      memo(2,y+26.5,46,4.5,T("Obs")+" "+T("CodigoBarras"),size=6)]
etiqueta("G",(100,75),(0,0,0,0),2,50,75,parteG(1,"Cliente")+[line(2,32,46)]+parteG(33,"Loja")+[
   memo(2,64,46,3.5,"Troca Somente com Etiqueta",size=6),memo(2,67,46,3.5,"        Prazo 10 dias",size=6),
   memo(2,70.5,46,3.5,"Data: ---/---/--- Vend.  ----------------",size=6)],"Etiqueta G")
# UPC-E holds only zero-suppressed codes; an EAN-13 ("789...") prints as EAN-13 instead.
upce="Length(Trim(%s)) = 8"%F("CodigoBarras"); ean="Length(Trim(%s)) = 13"%F("CodigoBarras")
def parteH(y):
    return [memo(1,y,31,4,T("descricao"),size=6,wrap=False),
      memo(1,y+3.6,31,3.8,"Cor: "+T("InfProduto"),size=5.5),memo(1,y+6.8,31,3.8,"Tam: "+T("FichaTecnica"),size=5.5),
      memo(1,y+10,31,3.8,"Ref: "+T("produto_Ref"),size=5.5),
      bc("UPCE",4,y+13.5,25,10,F("CodigoBarras"),size=5,vis=upce),
      bc("EAN13",2,y+13.5,29,10,F("CodigoBarras"),size=5,vis=ean)]
etiqueta("H",(105,59),(0,0,0,0),3,33,59,parteH(0.5)+[line(1,24.5,31)]+parteH(25)+[
   memo(1,48.4,31,3.6,TE("nomeFantasia"),size=5),memo(1,48.2,31,3.8,VENDA,align="right",bold=True,size=6),
   {"type":"Memo","left":1,"top":51.6,"width":31,"height":4.6,"text":"TROCAS SOMENTE COM A ETIQUETA AFIXADA NO PRAZO DE 7 DIAS.","font":{"size":4},"padding":0.2},
   {"type":"Memo","left":1,"top":56,"width":31,"height":3,"text":"Data venda: ___/___/___","font":{"size":5},"padding":0.2}],"Etiqueta H")
etiqueta("I",(60,30),(0,0,0,0),1,60,30,[
   memo(2,1,56,8,T("descricao"),align="center",bold=True,size=8,name="MemoDescricao"),
   memo(2,9,36,4.5,"Estoque: "+T("Estoque"),size=7,name="MemoEstoque"),
   memo(38,9,20,4.5,T("produto_Ref"),align="right",size=7),
   bc("Code39",4,14,52,14,REF,size=6,name="BarCode1")],"Etiqueta I")
etiqueta("J",(100,30),(0,0,0,0),1,60,30,[
   bc("Code39",2,1,56,15,REF,size=6,name="BarCode1"),
   memo(2,17,56,6,VENDA,align="center",bold=True,size=11,name="MemoVenda"),
   memo(2,23.5,56,5,T("descricao"),align="center",size=8,name="MemoDescricao")],"Etiqueta J")
