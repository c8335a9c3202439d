#include "printing/relatorios/TRelatorio.h"

#include "data/base/JulgamentoResposta.h"
#include "data/base/TDmBase.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesAdicionais.h"
#include "data/common/FuncoesApoio.h"
#include "data/connection/TDmPrincipal.h"
#include "data/modules/DmDocumentosFiscais.h"
#include "data/modules/DmRelatorios.h"
#include "nfe/transmission/component/NotaFiscal.h"
#include "nfe/transmission/component/QvNFe.h"
#include "platform/DataFolder.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/JsonDate.h"
#include "printing/danfe/TQvNFeDANFeFR.h"
#include "printing/relatorios/DespachoRelatorio.h"
#include "printing/report/CupsPrinter.h"
#include "printing/report/JsonDatasets.h"
#include "printing/report/Report.h"
#include "printing/report/ReportError.h"
#include "printing/report/ReportRenderer.h"
#include "printing/report/ReportViewer.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <stdexcept>

namespace qv {
namespace {

constexpr const char* kUnidade = "uRelatorio";

int exibir(const char* mensagem, const std::vector<std::string>& valores = {}) {
    return TExibirMensagem::Exibir(kUnidade, mensagem, valores);
}

int clienteRelatorio() { return config()->RefCliente; }

// The connectivity check before every request: no access ends the whole
// operation after its message.
void testarConexao() {
    const TTesteAcesso teste = TFuncoesApoio::TesteCominucacao();
    if (!teste.AcessoOk) {
        exibir(msg::SemConectividade, {teste.Menssagem});
        throw AcaoAbortada();
    }
}

const char* nomeDataset(int tabela) {
    switch (tabela) {
    case 2: return "frxDataSet_2";
    case 3: return "frxDataSet_3";
    default: return "frxDataSet_1";
    }
}

// A text or whole-number field of the current row by name whatever its
// case; blank when the row lacks it.
std::string textoRelatorio(const Dataset& ds, std::string_view campo) {
    const int i = ds.fieldIndex(campo);
    if (i < 0 || ds.currentIndex() < 0)
        return {};
    const FieldValue& v = ds.valueAt(ds.currentIndex(), i);
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* n = std::get_if<std::int64_t>(&v))
        return std::to_string(*n);
    return {};
}

} // namespace

bool RespostaRelatorioVazia(std::string_view resposta) {
    const auto j = nlohmann::json::parse(resposta, nullptr, false);
    auto marca = [](const nlohmann::json& v) {
        return v.is_string() && text::trim(v.get<std::string>()) == "Sem registro(s)!";
    };
    if (j.is_discarded())
        return text::trim(std::string(resposta)) == "Sem registro(s)!";
    if (marca(j))
        return true;
    if (!j.is_array())
        return false;
    if (j.empty())
        return true;
    if (j.size() > 1 || !j[0].is_object() || j[0].empty())
        return false;
    return marca(j[0].begin().value());
}

void SaldosFluxoCaixa(Dataset& dias, Dataset& meses, const Dataset& saldo) {
    Currency banco;
    const int s = saldo.fieldIndex("saldo");
    if (s >= 0 && saldo.recordCount() > 0)
        if (const auto* c = std::get_if<Currency>(&saldo.valueAt(0, s)))
            banco = *c;
    auto acumular = [](Dataset& t, const char* soma, const char* saldoCampo, Currency inicio) {
        if (t.fieldIndex(soma) < 0 || t.recordCount() == 0)
            return;
        Currency acumulado;
        for (t.first(); !t.eof(); t.next()) {
            acumulado += t.fieldByName("credito").asCurrency() - t.fieldByName("debito").asCurrency();
            t.edit();
            t.fieldByName(soma).setCurrency(acumulado);
            if (saldoCampo && t.fieldIndex(saldoCampo) >= 0)
                t.fieldByName(saldoCampo).setCurrency(inicio + acumulado);
            t.post();
        }
        t.first();
    };
    acumular(dias, "SomaDia", "SaldoBanco", banco);
    acumular(meses, "SomaMes", nullptr, Currency());
}

TRelatorio::TRelatorio(std::unique_ptr<TDmRelatorio> DM) : dm_(std::move(DM)) {
    if (!dm_)
        dm_ = std::make_unique<TDmRelatorio>();
    PastaModelos = dataFolder() / "relatorios" / "internos";
}

TRelatorio::~TRelatorio() = default;

void TRelatorio::atribuir(const std::string& modelo) {
    auto tpl = report::ReportTemplate::fromFile(PastaModelos / (modelo + ".json"));
    frxReport_ = std::make_unique<report::Report>(std::move(tpl));
    modelo_ = modelo;
}

bool TRelatorio::buscar(const std::string& servico, const std::string& recurso, Dataset& tabela,
                        const char* nomeDs, bool comEsquema) {
    testarConexao();
    const RespostaRest r = DmPrincipal().RClient(servico).Executar("GET", recurso);
    if (r.erroTransporte)
        throw std::runtime_error("Não foi possível ler o relatório do servidor: " + r.mensagemErro);
    bool vazia = RespostaRelatorioVazia(r.texto);
    switch (julgarLeitura(r.status, r.texto)) {
    case Leitura::Dados:
        break;
    case Leitura::Vazio:
        // "Sem registros!" and its kin: no rows, whatever the wording.
        vazia = true;
        break;
    case Leitura::Falha:
        throw std::runtime_error("O servidor recusou o relatório: " + textoDoErro(r.texto));
    case Leitura::NaoJson:
        throw std::runtime_error("O servidor não respondeu ao relatório.");
    }
    report::DatasetSchema proprio;
    const report::DatasetSchema* esquema = nullptr;
    // What the templates read stays shaped when no row came.
    const std::string linhas = vazia ? std::string("[]") : r.texto;
    if (comEsquema && frxReport_)
        esquema = frxReport_->reportTemplate().findSchema(nomeDs);
    if (!esquema && tabela.fieldCount() > 0) {
        // A table of fixed fields keeps them.
        proprio.name = nomeDs;
        proprio.fields = tabela.fieldDefs();
        esquema = &proprio;
    }
    report::loadJsonDataset(tabela, esquema, linhas);
    return vazia;
}

void TRelatorio::vincular(const char* nomeDs, const Dataset& origem, int copia) {
    while (static_cast<int>(copias_.size()) <= copia)
        copias_.push_back(std::make_unique<Dataset>());
    Dataset& d = *copias_[static_cast<std::size_t>(copia)];
    d.close();
    d.clearFields();
    const report::DatasetSchema* esquema = frxReport_->reportTemplate().findSchema(nomeDs);
    for (const auto& f : esquema ? esquema->fields : origem.fieldDefs())
        d.addField(f);
    d.open();
    std::vector<int> de;
    for (const auto& f : d.fieldDefs())
        de.push_back(origem.fieldIndex(f.name));
    for (int r = 0; r < origem.recordCount(); ++r) {
        d.append();
        for (int i = 0; i < d.fieldCount(); ++i) {
            if (de[static_cast<std::size_t>(i)] < 0)
                continue;
            try {
                d.field(i).setValue(origem.valueAt(r, de[static_cast<std::size_t>(i)]));
            } catch (const std::exception&) {
                // A value the template's field cannot hold prints blank.
            }
        }
        d.post();
    }
    d.first();
    frxReport_->setDataset(nomeDs, &d);
}

void TRelatorio::carregarMinhaEmpresa() {
    const auto req = relatorios::RequisicaoMinhaEmpresa(clienteRelatorio());
    buscar(req.servico, req.recurso, dm_->memMEmpresa, "frxMEmpresa", true);
    frxReport_->setDataset("frxMEmpresa", &dm_->memMEmpresa);
}

bool TRelatorio::Carregar(const std::string& Rel, const std::string& Filtro) {
    const auto plano = relatorios::PlanejarRelatorio(Rel, Filtro, clienteRelatorio());
    if (!plano) {
        exibir(msg::RelatorioNaoConfigurado);
        return false;
    }
    using Tipo = relatorios::PlanoRelatorio::Tipo;
    // The template first: its dataset declarations shape the tables.
    atribuir(plano->modelo);
    if (plano->tipo == Tipo::Pedido || plano->tipo == Tipo::Compra)
        carregarMinhaEmpresa();
    Dataset* tabelas[] = {&dm_->memPedido, &dm_->memTable, &dm_->memTable2, &dm_->memTable3};
    bool vazioPrimeira = false;
    for (std::size_t i = 0; i < plano->requisicoes.size(); ++i) {
        const auto& req = plano->requisicoes[i];
        Dataset& t = *tabelas[req.tabela];
        if (&t != &dm_->memPedido)
            t.clearFields();
        const char* ds = req.tabela == 0 ? "frxDataSet_1" : nomeDataset(req.tabela);
        frxReport_->setDataset(ds, &t);
        // Only the first table's emptiness counts.
        const bool v = buscar(req.servico, req.recurso, t, ds, true);
        if (i == 0)
            vazioPrimeira = v;
    }
    if (plano->tipo == Tipo::FluxoCaixa)
        SaldosFluxoCaixa(dm_->memTable, dm_->memTable2, dm_->memTable3);
    if (vazioPrimeira) {
        exibir(plano->tipo == Tipo::Pedido || plano->tipo == Tipo::Compra ? msg::RelatorioSemItens
                                                                          : msg::RelatorioSemRegistros);
        return false;
    }
    return true;
}

report::PreparedReport TRelatorio::Preparar() {
    if (!frxReport_)
        throw report::ReportError(report::ReportError::Kind::TemplateNotAssigned, "Nenhum relatório carregado.");
    return frxReport_->prepare();
}

void TRelatorio::mostrar() {
    report::PreparedReport paginas = Preparar();
    report::PdfInfo info;
    info.title = info.subject = frxReport_->reportTemplate().name;
    info.author = info.creator = "Quorvel";
    report::PrintJob job;
    job.printer = Impressora;
    job.title = info.title;
    report::ReportViewer* viewer = Visualizador ? Visualizador : report::defaultReportViewer();
    auto imprimir = [&] {
        if (viewer && !viewer->choosePrinter(job))
            return;
        report::printPdf(report::renderPdf(paginas, info), job);
    };
    if (!viewer) {
        report::printPdf(report::renderPdf(paginas, info), job);
        return;
    }
    report::ViewerOptions opcoes;
    opcoes.title = info.title;
    opcoes.zoom = report::ViewerOptions::Zoom::PageWidth;
    report::ViewerActions acoes;
    acoes.print = imprimir;
    acoes.savePdf = [&](const std::filesystem::path& arquivo) { report::savePdf(paginas, info, arquivo); };
    acoes.pdfName = modelo_.substr(modelo_.rfind("frx") == 0 ? 3 : 0) + ".pdf";
    viewer->show(paginas, opcoes, acoes);
}

void TRelatorio::exportar(const std::string& arquivo) {
    report::PdfInfo info;
    info.title = info.subject = frxReport_->reportTemplate().name;
    info.author = info.creator = "Quorvel";
    report::savePdf(Preparar(), info, arquivo);
}

void TRelatorio::Gerar(const std::string& Rel, const std::string& Filtro) {
    if (Carregar(Rel, Filtro))
        mostrar();
}

void TRelatorio::Imprimir(const std::string& Rel, const std::string& Filtro) {
    if (!Carregar(Rel, Filtro))
        return;
    report::PdfInfo info;
    info.title = frxReport_->reportTemplate().name;
    report::PrintJob job;
    job.printer = Impressora;
    job.copies = 1;
    job.title = info.title;
    report::printPdf(report::renderPdf(Preparar(), info), job);
}

void TRelatorio::vincularNota(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag,
                              const Dataset& DSTransp, const Dataset& DSVeic) {
    // The party: the company listing between the note's party and itself,
    // silent when it finds nothing.
    const long long empresa = std::atoll(textoRelatorio(DSNf, "Empresa_Ref").c_str());
    const auto parte = relatorios::RequisicaoParte(empresa, clienteRelatorio());
    dm_->memTable.clearFields();
    buscar(parte.servico, parte.recurso, dm_->memTable, "frxDataSet_1", true);
    frxReport_->setDataset("frxDataSet_1", &dm_->memTable);
    vincular("frxDataSet_2", DSNf, 2);
    vincular("frxDataSet_3", DSItem, 3);
    vincular("frxDataSet_4", DSPag, 4);
    vincular("frxDataSet_5", DSTransp, 5);
    vincular("frxDataSet_6", DSVeic, 6);
    carregarMinhaEmpresa();
}

void TRelatorio::Espelho(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag, const Dataset& DSTransp,
                         const Dataset& DSVeic, bool GerarPDF, const std::string& ArquivoPDF) {
    atribuir("frxEspelhoNF");
    vincularNota(DSNf, DSItem, DSPag, DSTransp, DSVeic);
    if (GerarPDF && !text::trim(ArquivoPDF).empty())
        exportar(ArquivoPDF);
    else
        mostrar();
}

void TRelatorio::PreviaDanfe(const Dataset& DSNf, const Dataset& DSItem, const Dataset& DSPag,
                             const Dataset& DSTransp, const Dataset& DSVeic) {
    atribuir("frxPreviaDanfe");
    vincularNota(DSNf, DSItem, DSPag, DSTransp, DSVeic);
    mostrar();
}

bool TRelatorio::carregarNotaGuardada(const Dataset& DSNf, TQvNFe& qv) {
    const long long nf = std::atoll(textoRelatorio(DSNf, "Referencia").c_str());
    testarConexao();
    std::string xml;
    if (nf > 0) {
        xml = TDmRepositorioXML::UltimoXml(static_cast<std::int32_t>(nf), "Retorno_NFE");
        // Issued in contingency and not yet authorised: the signed XML.
        if (text::trim(xml).empty())
            xml = TDmRepositorioXML::UltimoXml(static_cast<std::int32_t>(nf), "Retorno_NFE_OffLine");
    }
    bool lida = false;
    try {
        lida = !text::trim(xml).empty() && qv.NotasFiscais().LoadFromString(xml) && !qv.NotasFiscais().empty();
    } catch (const std::exception&) {
        lida = false; // a damaged XML prints nothing rather than a wrong DANFE
    }
    if (!lida)
        exibir(msg::RelatorioSemXml);
    return lida;
}

namespace {

bool canceladaRelatorio(const Dataset& DSNf) { return text::upper(text::trim(textoRelatorio(DSNf, "status"))) == "CANCELADA"; }

void gravarPdf(const std::string& arquivo, const std::function<void(std::ostream&)>& gerar) {
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    if (out)
        gerar(out);
    if (!out)
        throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo);
}

} // namespace

void TRelatorio::Danfe(const Dataset& DSNf, const Dataset&, const Dataset&, const Dataset&, const Dataset&,
                       bool GerarPDF, const std::string& ArquivoPDF) {
    // The note's own environment decides "SEM VALOR FISCAL", not a column position.
    TQvNFeDANFEFR danfe;
    TQvNFe qv;
    if (!carregarNotaGuardada(DSNf, qv))
        return;
    danfe.FastFile() = (PastaModelos.parent_path() / "DANFeRetrato.fr3").string();
    danfe.Visualizador = Visualizador;
    danfe.MostraPreview = true;
    danfe.Cancelada = canceladaRelatorio(DSNf);
    qv.setDANFE(&danfe);
    const nfe::TNFe& nota = qv.NotasFiscais()[0].NFe();
    if (GerarPDF && !text::trim(ArquivoPDF).empty())
        gravarPdf(ArquivoPDF, [&](std::ostream& out) { danfe.ImprimirDANFEPDF(out, &nota); });
    else
        danfe.ImprimirDANFE(&nota);
}

void TRelatorio::DanfeNFCe(const Dataset& DSNf, const Dataset&, const Dataset&, const Dataset&, const Dataset&,
                           bool GerarPDF, const std::string& ArquivoPDF) {
    TQvNFeDANFCEFR recibo;
    TQvNFe qv;
    if (!carregarNotaGuardada(DSNf, qv))
        return;
    recibo.FastFile() = (PastaModelos.parent_path() / "DANFeNFCe5_00.fr3").string();
    recibo.Visualizador = Visualizador;
    recibo.MostraPreview = true;
    recibo.Cancelada = canceladaRelatorio(DSNf);
    qv.setDANFE(&recibo);
    const nfe::TNFe& nota = qv.NotasFiscais()[0].NFe();
    std::string chave = text::trim(textoRelatorio(DSNf, "Chave"));
    if (chave.empty())
        chave = text::digitsOnly(nota.infNFe.ID);
    // Emission type 9 (offline contingency): the customer's and the establishment's copies.
    const bool contingencia = chave.size() >= 35 && chave[34] == '9';
    if (GerarPDF && !text::trim(ArquivoPDF).empty()) {
        // A PDF goes to the consumer: the component always writes the customer's copy.
        gravarPdf(ArquivoPDF, [&](std::ostream& out) { recibo.ImprimirDANFEPDF(out, &nota); });
        return;
    }
    recibo.ViaConsumidor = true;
    recibo.ImprimirDANFE(&nota);
    if (contingencia) {
        recibo.ViaConsumidor = false;
        recibo.ImprimirDANFE(&nota);
    }
}

void TRelatorio::CartaCorrecao(const Dataset& DSNf, const Dataset& DSCartaCorrecao,
                               const Dataset& DSCartaCorrecaoItem) {
    TQvNFeDANFEFR danfe;
    TQvNFe qv;
    if (!carregarNotaGuardada(DSNf, qv))
        return;
    const nfe::TNFe& nota = qv.NotasFiscais()[0].NFe();
    auto campo = [](const Dataset& ds, int linha, std::string_view nome) -> const FieldValue* {
        const int i = ds.fieldIndex(nome);
        return i < 0 || linha < 0 || linha >= ds.recordCount() ? nullptr : &ds.valueAt(linha, i);
    };
    auto textoDe = [](const FieldValue* v) {
        if (const auto* s = v ? std::get_if<std::string>(v) : nullptr)
            return text::trim(*s);
        if (const auto* n = v ? std::get_if<std::int64_t>(v) : nullptr)
            return std::to_string(*n);
        return std::string();
    };
    // Rows read straight from the server's JSON carry dates as text.
    auto dataDe = [](const FieldValue* v) {
        if (const auto* d = v ? std::get_if<DateTime>(v) : nullptr)
            return *d;
        if (const auto* s = v ? std::get_if<std::string>(v) : nullptr)
            return parseJsonDate(text::trim(*s)).value_or(DateTime());
        return DateTime();
    };
    const int linha = DSCartaCorrecao.currentIndex() >= 0 ? DSCartaCorrecao.currentIndex() : 0;
    auto& ev = qv.EventoNFe().New();
    ev.InfEvento.chNFe = text::digitsOnly(nota.infNFe.ID);
    ev.InfEvento.tpEvento = nfe::TfisTpEvento::teCCe;
    ev.InfEvento.tpAmb = nota.Ide.tpAmb;
    const int seq = std::atoi(textoDe(campo(DSCartaCorrecao, linha, "SequenciaEvento")).c_str());
    ev.InfEvento.nSeqEvento = seq > 0 ? seq : 1;
    char sufixo[8];
    std::snprintf(sufixo, sizeof sufixo, "%02d", ev.InfEvento.nSeqEvento % 100);
    ev.InfEvento.id = "ID110110" + ev.InfEvento.chNFe + sufixo;
    ev.InfEvento.dhEvento = dataDe(campo(DSCartaCorrecao, linha, "DataCorrecao"));
    ev.RetInfEvento.nProt = textoDe(campo(DSCartaCorrecao, linha, "Protocolo"));
    ev.RetInfEvento.dhRegEvento = dataDe(campo(DSCartaCorrecao, linha, "DataHoraProcessamento"));
    if (!ev.RetInfEvento.nProt.empty()) {
        // A protocol is only given to a registered letter.
        ev.RetInfEvento.cStat = 135;
        ev.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
    }
    // One line per correction, joined by the component's line-break marker.
    const std::string quebra = qv.Configuracoes().WebServices().QuebradeLinha;
    std::string correcao;
    for (int r = 0; r < DSCartaCorrecaoItem.recordCount(); ++r) {
        const std::string onde = textoDe(campo(DSCartaCorrecaoItem, r, "Especificacao"));
        const std::string novo = textoDe(campo(DSCartaCorrecaoItem, r, "Correcao"));
        if (onde.empty() && novo.empty())
            continue;
        correcao += (correcao.empty() ? "" : quebra) + (onde.empty() ? novo : onde + ": " + novo);
    }
    ev.InfEvento.detEvento.xCorrecao = correcao;
    danfe.FastFileEvento() = (PastaModelos.parent_path() / "EVENTOS.fr3").string();
    danfe.Visualizador = Visualizador;
    danfe.MostraPreview = true;
    qv.setDANFE(&danfe);
    danfe.ImprimirEVENTO(&nota);
}

void TRelatorio::FechamentoCaixa(const Dataset& DSFechamento) {
    atribuir("frxFechamentoCaixa");
    vincular("frxDataSet_1", DSFechamento, 1);
    mostrar();
}

void TRelatorio::Etiqueta_Produto(const std::string& Tipo, const Dataset& DSEtiqueta) {
    const std::string letra = text::upper(text::trim(Tipo));
    if (letra.size() != 1 || letra[0] < 'A' || letra[0] > 'J') {
        // No layout of that letter: nothing to print (the blank default
        // template would only waste label stock).
        exibir(msg::RelatorioNaoConfigurado);
        return;
    }
    atribuir(std::string("frxEtiqueta_Produto") + letra);
    vincular("frxDataSet_1", DSEtiqueta, 1);
    carregarMinhaEmpresa();
    const auto c = config();
    TFuncoesAdicionais f;
    if (report::Page* p = frxReport_->reportTemplate().findPage("Page1")) {
        if (!text::trim(c->EtiquetaMargemSuperior).empty())
            p->margins.top = f.STR_FLOAT(c->EtiquetaMargemSuperior);
        if (!text::trim(c->EtiquetaMargemEsquerda).empty())
            p->margins.left = f.STR_FLOAT(c->EtiquetaMargemEsquerda);
    }
    mostrar();
}

bool TRelatorio::BuscarFiltros(const std::string& Relatorio) {
    buscar("Rel", "FiltroRelatorio/" + Relatorio, dm_->memFiltro, "memFiltro", false);
    return !dm_->memFiltro.isEmpty();
}

Dataset& TRelatorio::BuscarDadosCombobox(const std::string& Filtro) {
    buscar("Rel", Filtro, dm_->memCombo, "memCombo", false);
    return dm_->memCombo;
}

} // namespace qv
