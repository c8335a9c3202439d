#include "app/ImpressaoRelatorio.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

#include <filesystem>

#include "app/TEsperaProcesso.h"
#include "app/TLoading.h"
#include "app/TfrmVisualizarRelatorio.h"
#include "data/base/TDmProcesso.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/modules/DmRelatorios.h"
#include "data/classes/entidades/TClassEmitirRelatorio.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv {
namespace {

constexpr const char* kErroEmissao = "Alerta#Erro ao Emitir Relatório. Emissão Abortada";

void alerta(std::string_view m) { TExibirMensagem::Exibir("uImpressaoRelatorio", m); }

std::string texto(Dataset& d, const char* campo) {
    if (!d.isActive() || d.isEmpty())
        return {};
    auto f = d.findField(campo);
    return f ? f->asString() : std::string();
}
std::int32_t inteiro(Dataset& d, const char* campo) {
    if (!d.isActive() || d.isEmpty())
        return 0;
    auto f = d.findField(campo);
    return f ? f->asInteger() : 0;
}

} // namespace

ImpressaoRelatorio::ImpressaoRelatorio(QWidget* tela, QPushButton* botao, std::function<void(bool)> habilitarLista)
    : QObject(tela), tela_(tela), botao_(botao), habilitarLista_(std::move(habilitarLista)),
      DmGerarRelatorio(std::make_unique<TDmGerarRelatorio>()) {
    AbrirArquivo = [](const std::string& arquivo) {
        // Without a program for PDF files on this computer the shell opens
        // nothing and says nothing: the report then shows in our own viewer.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(arquivo))))
            VisualizarPdf(arquivo, std::filesystem::path(arquivo).stem().string());
    };
    espera_ = new TEsperaProcesso(this);
    connect(espera_, &TEsperaProcesso::terminou, this,
            [this](EsperaProcesso::Situacao s, const EstadoProcesso&) { terminou(s); });
}

ImpressaoRelatorio::~ImpressaoRelatorio() { espera_->Cancelar(); }

bool ImpressaoRelatorio::Imprimindo() const { return espera_->aguardando(); }

void ImpressaoRelatorio::fim() {
    TLoading::Hide();
    if (botao_)
        botao_->setEnabled(true);
    if (habilitarLista_)
        habilitarLista_(true);
    espera_->Cancelar();
    RefProcessoRelatorio = 0;
    if (AoParar)
        AoParar();
}

bool ImpressaoRelatorio::Imprimir(const RelatorioPadrao& padrao, const std::string& nomeTabela,
                                  const std::string& filtro, const QString& aviso) {
    TLoading::Show(tela_, aviso);
    if (botao_)
        botao_->setEnabled(false);
    if (habilitarLista_)
        habilitarLista_(false);
    const auto c = config();
    TClassEmitirRelatorio pedido;
    pedido.BaseDadosCliente = c->RefCliente;
    pedido.ListaClassEmitirRelatorioTabela.create();
    pedido.Referencia_Ref = padrao.referencia;
    pedido.Personalizado = false;
    if (!padrao.nome.empty() && DmGerarRelatorio->RetornoReferenciaRelatorio(std::string(padrao.nome))) {
        Dataset& d = DmGerarRelatorio->memTable(2);
        if (d.isActive() && !d.isEmpty() && d.state() != DatasetState::Insert) {
            d.first();
            if (const std::int32_t r = inteiro(d, "Referencia"); r > 0) {
                pedido.Referencia_Ref = r;
                if (auto f = d.findField("Personalizado"))
                    pedido.Personalizado = f->asBoolean();
            }
        }
    }
    RefRelatorio = padrao.referencia;
    FVersao = std::to_string(c->ReferenciaLogin) + "_" + std::to_string(c->ReferenciaLocal);
    pedido.versao = FVersao;
    TDmProcesso processo;
    if (!processo.Buscar("novoProcesso=S")) {
        fim();
        alerta(kErroEmissao);
        return false;
    }
    Dataset& p = processo.memTable(1);
    const std::string conteudo = texto(p, "Conteudo");
    const std::int32_t refProcesso = inteiro(p, "referencia");
    if (text::asciiUpper(conteudo).find("ERRO") != std::string::npos || refProcesso < 1) {
        fim();
        alerta(kErroEmissao);
        return false;
    }
    RefProcessoRelatorio = refProcesso;
    pedido.Processo_Ref = refProcesso;
    auto& tabela = pedido.ListaClassEmitirRelatorioTabela.append();
    tabela.Tabela = nomeTabela;
    tabela.Filtro = filtro;
    if (!DmGerarRelatorio->EmitirRelatorio(pedido)) {
        fim();
        alerta(kErroEmissao);
        return false;
    }
    espera_->Iniciar(refProcesso);
    return true;
}

void ImpressaoRelatorio::terminou(EsperaProcesso::Situacao s) {
    const std::int32_t relatorio = RefRelatorio;
    fim();
    switch (s) {
    case EsperaProcesso::Situacao::Concluida: {
        const std::string arquivo = DmGerarRelatorio->ResgatarRelatorio(relatorio, FVersao);
        if (!arquivo.empty() && std::filesystem::exists(arquivo)) {
            if (AbrirArquivo)
                AbrirArquivo(arquivo);
        } else {
            alerta("Alerta#Erro Resgate arquivo relatório.");
        }
        break;
    }
    case EsperaProcesso::Situacao::TempoEsgotado:
        alerta("Alerta#O relatório não ficou pronto a tempo. Tente imprimir novamente em alguns minutos.");
        break;
    case EsperaProcesso::Situacao::Cancelada:
    case EsperaProcesso::Situacao::Parada:
    case EsperaProcesso::Situacao::Aguardando:
        break;
    default:
        alerta(kErroEmissao);
        break;
    }
}

} // namespace qv
