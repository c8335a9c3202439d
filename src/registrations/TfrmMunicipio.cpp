#include "registrations/TfrmMunicipio.h"

#include "app/TRetornoApoio.h"
#include "data/classes/TClassBase.h"
#include "data/modules/DmPessoas.h"
#include "platform/Text.h"
#include "platform/dataset/Dataset.h"

namespace qv {
namespace {

std::string campoMunicipio(Dataset& t, const char* nome) {
    auto f = t.findField(nome);
    return f ? f->asString() : std::string();
}

} // namespace

TfrmMunicipio::TfrmMunicipio(QWidget* owner, ModoCriacao modo)
    : TfrmCadastro(owner, modo,
                   {QStringLiteral("Municipio"), 43, QStringLiteral("Municipio/"), QStringLiteral("Municipio"), 50,
                    false},
                   std::make_unique<TDmMunicipio>()) {
    setWindowTitle(QStringLiteral("Municipio"));
}

void TfrmMunicipio::FormCreate() {
    TfrmCadastro::FormCreate();
    // No edit page: a list to pick from.
    tbcDados->hide();
}

std::unique_ptr<TClassBase> TfrmMunicipio::NovoObjeto() const {
    return nullptr;
}

void TfrmMunicipio::GetApoio(const QString& vId, const QString& vNome, TRetornoApoio& retorno, bool Mostrar,
                             const QString& vUf) {
    vApoio = true;
    retorno = {};
    bool carregar = false;
    if (Mostrar) {
        FiltroAtual = vNome.trimmed().isEmpty()
                          ? std::string()
                          : "nomeMunicipio=" + TratarStringFiltro(vNome.trimmed()).toStdString() + "&";
        carregar = CarregarGridPadrao(false, true, QStringLiteral("referencia"), QStringLiteral("Nome"), QString(),
                                      QStringLiteral("Municipio"), true);
        FiltroAtual.clear();
    } else {
        FiltroAtual = vNome.trimmed().isEmpty()
                          ? "id=" + TratarStringFiltro(vId.trimmed()).toStdString() + "&"
                          : "nomeMunicipio=" + TratarStringFiltro(vNome.trimmed()).toStdString() + "&";
        btnBuscarNovoClick(nullptr);
        FiltroAtual.clear();
        carregar = true;
    }
    if (!carregar)
        return;
    Dataset* t = TabelaPrincipal();
    if (t == nullptr || !t->isActive())
        return;
    const std::string nome = vNome.trimmed().toStdString();
    const std::string uf = vUf.trimmed().toStdString();
    if (!Mostrar && !nome.empty() && !t->isEmpty()) {
        t->first();
        bool achou = false;
        for (; !t->eof(); t->next())
            if (campoMunicipio(*t, "Uf") == uf && text::lower(campoMunicipio(*t, "NomeMunicipio")) == text::lower(nome)) {
                achou = true;
                break;
            }
        if (!achou)
            t->first();
    } else if (Mostrar) {
        PosicionaTabelaPrincipal();
    }
    retorno.Carregar = true;
    if (t->isEmpty() || t->eof())
        return;
    retorno.Referencia = campoMunicipio(*t, "Referencia");
    retorno.Codigo = campoMunicipio(*t, "Uf");
    retorno.Descricao = campoMunicipio(*t, "NomeMunicipio");
    retorno.Numero = campoMunicipio(*t, "CodigoMunicipio");
    // The states that have a city of the name asked for.
    const std::string procurado = nome.empty() ? retorno.Descricao : nome;
    const int atual = t->recNo();
    for (t->first(); !t->eof(); t->next())
        if (text::lower(campoMunicipio(*t, "NomeMunicipio")) == text::lower(procurado))
            retorno.Status += campoMunicipio(*t, "Uf") + ";";
    t->moveTo(atual - 1);
}

} // namespace qv
