/*
 * Ties form widgets to dataset fields and copies whole records to and from data objects.
 * VincularDBEdit gives a widget a VinculoCampo, registers a definition for it and attaches the
 * handlers its type needs; AtivarDesativarFuncao switches the definitions on or off, and cbxChange
 * and chkChange write to the field only while theirs is active. CarregarObjeto and
 * DesCarregarObjeto walk a table's catalog in opposite directions, pairing each catalog field with
 * a property of the object and letting TipoCampo choose the conversion. A field that fails to copy
 * is reported and skipped, so the others still go through.
 */
#include "app/TcmdPadrao.h"

#include "app/Controles.h"
#include "app/TBindSource.h"
#include "app/VinculoCampo.h"
#include "data/catalog/DefBancoDados.h"
#include "data/classes/TClassBase.h"
#include "data/common/Config.h"
#include "data/common/ExibirMensagem.h"
#include "data/common/FuncoesApoio.h"
#include "platform/Base64.h"
#include "platform/dataset/Dataset.h"
#include "platform/dataset/DatasetError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <array>
#include <stdexcept>

namespace qv {
namespace {

constexpr const char* kUnidadeTcmdPadraoVinculo = "ucmdPadrao";

// Converts to UTF-8, the form in which names and texts are passed to the dataset and the messages
// here.
std::string s(const QString& q) {
    return q.toStdString();
}

bool editando(const Dataset& ds) {
    return ds.state() == DatasetState::Edit || ds.state() == DatasetState::Insert;
}

// The data classes whose objects (or objects of classes derived from them)
// the copies accept.
bool classeAceita(const ClassDescriptor& desc) {
    // A class that is neither listed nor derived from a listed one is refused by both copies. The
    // array size has to follow the list: too many names do not compile, while too few leave null
    // pointers at the end, which isA would then receive.
    static const std::array<const char*, 51> classes{"TClassBanco",
                                                     "TClassVendedor",
                                                     "TClassTransportadora",
                                                     "TClassTransportadora_Veiculo",
                                                     "TClassEmpresa",
                                                     "TClassEmpresaEndereco",
                                                     "TClassProduto",
                                                     "TClassMinhaEmpresa",
                                                     "TClassUsuario",
                                                     "TClassPermissaoUsuario",
                                                     "TClassCfop",
                                                     "TClassCfopSMN",
                                                     "TClassTributacao",
                                                     "TClassRegistro",
                                                     "TClassRegistroItem",
                                                     "TClassDepartamento",
                                                     "TClassProdutoImagens",
                                                     "TClassCarrinho",
                                                     "TClassIntermediador",
                                                     "TClassReceita",
                                                     "TClassReceitaItem",
                                                     "TClassDesmembramento",
                                                     "TClassDesmembramentoItem",
                                                     "TClassPlanoContas",
                                                     "TClassTipoDocumento",
                                                     "TClassGrupoFechamento",
                                                     "TClassComanda",
                                                     "TClassKitProduto",
                                                     "TClassKitProdutoItem",
                                                     "TClassFreteTipo",
                                                     "TClassFreteBairro",
                                                     "TClassTabelaProduto",
                                                     "TClassTabelaProdutoItem",
                                                     "TClassCartaCorrecao",
                                                     "TClassCartaCorrecaoItem",
                                                     "TClassAtualizaPreco",
                                                     "TClassLogNFe",
                                                     "TClassTributacao_Item",
                                                     "TClassTipoCliente",
                                                     "TClassConfiguracao",
                                                     "TClassRNotaFiscal",
                                                     "TClassExecucaoPagamento",
                                                     "TClassListaCompra",
                                                     "TClassIntegracao",
                                                     "TClassIntegracaoDados",
                                                     "TClassProdutoComplemento",
                                                     "TClassOrcamento",
                                                     "TClassOrcamentoItem",
                                                     "TClassPlanoContasContabil",
                                                     "TClassCheque",
                                                     "TClassRota"};
    for (const char* c : classes) {
        if (desc.isA(c))
            return true;
    }
    return false;
}

// Used as the last branch of the copies when the property's kind does not suit the catalog type.
// The exception is caught inside the field loop of CarregarObjeto or DesCarregarObjeto, so a
// mismatch costs that one field and not the whole copy.
[[noreturn]] void tipoErrado(const PropertyInfo& p, const char* esperado) {
    throw std::runtime_error("propriedade " + p.name + " não é " + esperado);
}

// Record to object, by the catalog type.
bool copiarParaObjeto(const DefCampo& f, const PropertyInfo& p, Field& campo, TClassBase& o) {
    // The result is false only for a TipoCampo that no branch knows, which the caller reports; a
    // known type with a property of the wrong kind throws instead.
    const std::string& t = f.TipoCampo;
    if (t == "Integer") {
        // "Integer" in the catalog covers both widths. The property's kind picks the read, so a
        // 64-bit property is filled from asLargeInt and is not narrowed to 32 bits on the way.
        if (p.kind == PropertyKind::Integer)
            p.value<std::int32_t>(o) = campo.asInteger();
        else if (p.kind == PropertyKind::Int64)
            p.value<std::int64_t>(o) = campo.asLargeInt();
        else
            tipoErrado(p, "Integer");
    } else if (t == "String" || t == "Memo") {
        // Only "String" goes through TratarStringCompleto; a "Memo" is taken exactly as stored.
        const std::string texto =
            t == "String" ? TFuncoesApoio::TratarStringCompleto(campo.asString()) : campo.asString();
        if (p.kind == PropertyKind::Text) {
            p.value<std::string>(o) = texto;
        } else if (p.kind == PropertyKind::Enumeration) {
            // An enumeration is stored by name: with the names "A" and "B", the text "B" sets
            // ordinal 1. The match is exact, and a text that equals no name leaves the property at
            // its earlier value without an error.
            for (std::size_t i = 0; i < p.enumNames.size(); ++i) {
                if (p.enumNames[i] == texto)
                    p.setEnum(o, static_cast<int>(i));
            }
        } else {
            tipoErrado(p, "String");
        }
    } else if (t == "DateTime") {
        if (p.kind != PropertyKind::DateTime)
            tipoErrado(p, "DateTime");
        p.value<DateTime>(o) = campo.asDateTime();
    } else if (t == "Currency") {
        if (p.kind != PropertyKind::Currency)
            tipoErrado(p, "Currency");
        p.value<Currency>(o) = campo.asCurrency();
    } else if (t == "Double") {
        if (p.kind != PropertyKind::Double)
            tipoErrado(p, "Double");
        p.value<double>(o) = campo.asDouble();
    } else if (t == "Boolean") {
        if (p.kind != PropertyKind::Boolean)
            tipoErrado(p, "Boolean");
        p.value<bool>(o) = campo.asBoolean();
    } else if (t == "Blob") {
        if (p.kind != PropertyKind::Text)
            tipoErrado(p, "texto Base64");
        // The object carries binary content as Base64 text, which is why a Blob needs a Text
        // property; copiarParaRegistro turns it back into bytes.
        p.value<std::string>(o) = base64::encode(campo.asBytes());
    } else {
        return false;
    }
    return true;
}

// Object to record, by the catalog type.
bool copiarParaRegistro(const DefCampo& f, const PropertyInfo& p, const TClassBase& o, Field& campo) {
    // Keeps the same contract as copiarParaObjeto: false for an unknown type, an exception for a
    // wrong kind. A catalog type added to one of the two has to be added to the other, or records
    // will load and not save, or the reverse.
    const std::string& t = f.TipoCampo;
    if (t == "Integer") {
        if (p.kind == PropertyKind::Integer)
            campo.setInteger(p.value<std::int32_t>(o));
        else if (p.kind == PropertyKind::Int64)
            campo.setInteger(p.value<std::int64_t>(o));
        else
            tipoErrado(p, "Integer");
    } else if (t == "String" || t == "Memo") {
        if (p.kind == PropertyKind::Text) {
            campo.setString(p.value<std::string>(o));
        } else if (p.kind == PropertyKind::Enumeration) {
            // An ordinal outside enumNames writes nothing, so the field keeps what it held. The
            // sign is tested before the cast, since -1 cast to std::size_t would become a huge
            // index.
            const int v = p.getEnum(o);
            if (v >= 0 && static_cast<std::size_t>(v) < p.enumNames.size()) {
                campo.setString(p.enumNames[static_cast<std::size_t>(v)]);
            }
        } else {
            tipoErrado(p, "String");
        }
    } else if (t == "DateTime") {
        if (p.kind != PropertyKind::DateTime)
            tipoErrado(p, "DateTime");
        campo.setDateTime(p.value<DateTime>(o));
    } else if (t == "Currency") {
        if (p.kind != PropertyKind::Currency)
            tipoErrado(p, "Currency");
        campo.setCurrency(p.value<Currency>(o));
    } else if (t == "Double") {
        if (p.kind != PropertyKind::Double)
            tipoErrado(p, "Double");
        campo.setDouble(p.value<double>(o));
    } else if (t == "Boolean") {
        if (p.kind != PropertyKind::Boolean)
            tipoErrado(p, "Boolean");
        campo.setBoolean(p.value<bool>(o));
    } else if (t == "Blob") {
        if (p.kind != PropertyKind::Text)
            tipoErrado(p, "texto Base64");
        // An empty result means the text is not valid Base64. Throwing here, ahead of setBytes,
        // leaves the field's present content in place.
        auto bytes = base64::decode(p.value<std::string>(o));
        if (!bytes)
            throw std::runtime_error("texto Base64 inválido");
        campo.setBytes(std::move(*bytes));
    } else {
        return false;
    }
    return true;
}

// These two catalog fields may lack a property in the class without a message; a property missing
// for another field is reported by both copies.
bool semPropriedadeSilenciosa(const DefCampo& f) {
    return f.NomeCampo == "ImagemAuxiliar" || f.NomeCampo == "CheckItem";
}

} // namespace

// The widget's class picks the branch, tried in the order check box, memo, then combo or line
// edit, and TipoCampo picks the handlers within it. A source that is not open is reported, yet the
// binding goes on. In each branch ativar comes last, when the handlers and the definition are
// already in place.
void TcmdPadrao::VincularDBEdit(const QString& Campo, QWidget* edt, TBindSource* bds,
                                const QString& TipoCampo) {
    // The definition is registered under N, not under Campo as passed; the case-sensitive
    // comparison with "inscEstadual" in AtivarDesativarFuncao depends on that spelling.
    const QString N = QString::fromStdString(TFuncoesApoio::PrimeiraMinuscula(s(Campo)));
    if (bds == nullptr || !bds->aberto()) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo, "VincularDBEdit em frmPadrao : bds.dataset nao esta aberto");
    }
    // The links are created with new and not deleted in this method; they are handed this object
    // as their first argument, which is the form when there is no bdlPadrao.
    QObject* dono = bdlPadrao ? bdlPadrao.data() : form_;

    if (auto* chk = qobject_cast<QCheckBox*>(edt)) {
        auto* link =
            new VinculoCampo(dono, *this, chk, bds, N, VinculoCampo::Tipo::Check, TipoCampo == "String");
        // chkChange writes with setBoolean, so only a Boolean field gets that handler and a
        // definition. With another type the mismatch is reported and the check box is left with
        // its link alone.
        if (TipoCampo != "Boolean") {
            TExibirMensagem::Exibir(
                kUnidadeTcmdPadraoVinculo, "em frmPadrao VIncularDBEdit : campo CheckBox nao definido como BOOLEAN : <S1>",
                {s(Campo)});
        } else {
            Atribuir(chk, Evento::Change, [this](QWidget* w) { chkChange(static_cast<QCheckBox*>(w)); });
            AdicionarDefinicaoFuncao(chk->objectName(), N, chk, bds);
        }
        link->ativar();
        return;
    }
    if (auto* memo = qobject_cast<QPlainTextEdit*>(edt)) {
        auto* link = new VinculoCampo(dono, *this, memo, bds, N, VinculoCampo::Tipo::Memo);
        AdicionarDefinicaoFuncao(memo->objectName(), N, memo, bds);
        link->ativar();
        return;
    }
    auto* cbx = qobject_cast<QComboBox*>(edt);
    auto* data = qobject_cast<TDateEdit*>(edt);
    auto* texto = qobject_cast<QLineEdit*>(edt);
    if (cbx == nullptr && texto == nullptr)
        return; // a label: accepted, not bound
    // The date test comes before plain text because a TDateEdit that gets this far without being a
    // combo also passes as a QLineEdit.
    const VinculoCampo::Tipo tipo =
        cbx ? VinculoCampo::Tipo::Combo : (data ? VinculoCampo::Tipo::Data : VinculoCampo::Tipo::Texto);
    auto* link = new VinculoCampo(dono, *this, edt, bds, N, tipo);
    AdicionarDefinicaoFuncao(edt->objectName(), N, edt, bds);

    if (cbx != nullptr && TipoCampo == "String") {
        // This field takes the key filter instead of cbxChange, which would force the text to an
        // item of the list; AtivarDesativarFuncao can show a value here that is not in the list.
        // Comparing in upper case makes the caller's spelling of Campo irrelevant.
        if (Campo.toUpper() == QLatin1String("INSCESTADUAL")) {
            AtribuirTecla(cbx, Evento::KeyDown, &TcmdPadrao::cbxBloqueioKeyDown);
        } else {
            Atribuir(cbx, Evento::Change, [this](QWidget* w) { cbxChange(static_cast<QComboBox*>(w)); });
        }
    }
    // Date edits are left out, as the numeric filters and length cuts below are meant for plain
    // text.
    if (texto != nullptr && data == nullptr) {
        if (TipoCampo == "Integer") {
            Atribuir(texto, Evento::Click, &TcmdPadrao::edtIntegerClick);
            Atribuir(texto, Evento::Change, &TcmdPadrao::edtIntegerChange);
            Atribuir(texto, Evento::Validating, &TcmdPadrao::edtIntegerValidating);
            AtribuirTecla(texto, Evento::KeyDown, &TcmdPadrao::edtIntegerKeyDown);
        } else if (TipoCampo == "Currency" || TipoCampo == "Double") {
            Atribuir(texto, Evento::Change, &TcmdPadrao::edtCurrencyChange);
            Atribuir(texto, Evento::Click, &TcmdPadrao::edtCurrencyClick);
            Atribuir(texto, Evento::Validating, &TcmdPadrao::edtCurrencyValidating);
            // Only Currency is reformatted on leaving the edit; a Double keeps its text as typed.
            // The two share the click, change, length and key handlers.
            if (TipoCampo == "Currency")
                Atribuir(texto, Evento::Exit, &TcmdPadrao::edtCurrencyExit);
            AtribuirTecla(texto, Evento::KeyDown, &TcmdPadrao::edtCurrencyKeyDown);
        }
    }
    link->ativar();
}

// Sets the ativo flag of each definition and, when switching on, brings the editable combos that
// have a Change handler in line with their fields. While the flag is off, cbxChange and chkChange
// return before touching the dataset, so widgets can be altered without starting an edit.
void TcmdPadrao::AtivarDesativarFuncao(bool DefinicaoFuncao) {
    for (TDefinicaoFuncao& d : ListaDefinicaoFuncao_) {
        d.ativo = DefinicaoFuncao;
        auto* cbx = qobject_cast<QComboBox*>(d.edt.data());
        if (!DefinicaoFuncao || cbx == nullptr || !cbx->isEditable() || !TemHandler(cbx, Evento::Change))
            continue;
        Dataset* ds = d.bds ? d.bds->DataSet() : nullptr;
        // Stays empty when the dataset is closed or lacks the field; in the general branch below
        // that selects the first item.
        QString valor;
        if (ds != nullptr && ds->isActive()) {
            if (auto f = ds->findField(s(d.Campo)))
                valor = QString::fromStdString(f->asString());
        }
        if (d.Campo == QLatin1String("inscEstadual")) {
            // The second text holds a non-ASCII letter, hence fromUtf8: read as Latin-1, its two
            // UTF-8 bytes would become two characters and the comparison would fail.
            if (valor == QLatin1String("Isento") || valor == QString::fromUtf8("Não Contribuinte")) {
                cbx->setCurrentIndex(cbxRetornoItemIndex(cbx, valor));
            } else {
                // A free value is shown with no item selected. Signals are blocked so that no
                // change handler takes it for user input, and the index goes first because setting
                // -1 clears the edit text that setEditText then fills.
                const QSignalBlocker b(cbx);
                cbx->setCurrentIndex(-1);
                cbx->setEditText(valor);
            }
        } else {
            const int i = cbxRetornoItemIndex(cbx, valor);
            if (cbx->currentIndex() != i)
                cbx->setCurrentIndex(i);
        }
    }
}

// Returns the index of the item equal to ValorCampo and, as a side effect, shows that item's text.
// With the items "A" and "B", "B" gives 1, while "b" or a blank value gives 0 and shows "A". A
// combo without items also gives 0, and its text is left alone.
int TcmdPadrao::cbxRetornoItemIndex(QComboBox* cbx, const QString& ValorCampo) {
    if (cbx == nullptr || cbx->count() == 0)
        return 0;
    int i = 0;
    if (!ValorCampo.trimmed().isEmpty()) {
        const int achado = cbx->findText(ValorCampo, Qt::MatchExactly | Qt::MatchCaseSensitive);
        i = achado >= 0 ? achado : 0;
    }
    cbx->setEditText(cbx->itemText(i));
    return i;
}

void TcmdPadrao::cbxChange(QComboBox* Sender) {
    TDefinicaoFuncao* d = Sender ? RetornarDefinicaoFuncao(Sender->objectName()) : nullptr;
    if (d == nullptr) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo, "em ufrmPadrao cbxChange : erro definicao de TDefinicaoFuncao ");
        return;
    }
    Dataset* ds = d->bds ? d->bds->DataSet() : nullptr;
    // Texto is the last text handled. A Change that brings the same text stops here, which also
    // ends the re-entry that the calls further down can cause.
    if (!d->ativo || ds == nullptr || !ds->isActive() || Sender->currentText() == d->Texto)
        return;
    // Stored before the calls below, because they alter the text and the index and may raise
    // Change again.
    d->Texto = Sender->currentText();
    // When the combo has items, a text that matches none is replaced by the first one, so what is
    // compared and written below is the text of an item and not necessarily what was typed.
    const int i = cbxRetornoItemIndex(Sender, Sender->currentText());
    Sender->setFocus();
    if (Sender->currentIndex() != i)
        Sender->setCurrentIndex(i);
    auto f = ds->findField(s(d->Campo));
    if (!f)
        return;
    // Writing only on a difference keeps a browsing dataset from going into edit just because the
    // value it already holds was shown.
    if (Sender->currentText() != QString::fromStdString(f->asString())) {
        if (!editando(*ds))
            ds->edit();
        ds->fieldByName(s(d->Campo)).setString(s(Sender->currentText()));
    }
}

void TcmdPadrao::chkChange(QCheckBox* Sender) {
    TDefinicaoFuncao* d = Sender ? RetornarDefinicaoFuncao(Sender->objectName()) : nullptr;
    if (d == nullptr) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo, "em ufrmPadrao chkChange : erro definicao de TDefinicaoFuncao ");
        return;
    }
    Dataset* ds = d->bds ? d->bds->DataSet() : nullptr;
    // The ativo flag is the guard against changes not made by the user: unlike cbxChange, this
    // handler does not compare with the stored value, so a change while active starts an edit.
    if (!d->ativo || ds == nullptr || !ds->isActive())
        return;
    if (!editando(*ds))
        ds->edit();
    // edit() was only a request; the value is written once the dataset is confirmed to be in Edit
    // or Insert.
    if (editando(*ds))
        ds->fieldByName(s(d->Campo)).setBoolean(Sender->isChecked());
}

// Fills objCadastro from the current record of bds and returns the same object, not a copy. There
// is no result code: failures show only as messages, and the object may come back partly filled.
TClassBase& TcmdPadrao::CarregarObjeto(TClassBase& objCadastro, int DefDBTabela, TBindSource* bds) {
    const DefBancoDados catalogo(DefDBTabela, s(FJanela));
    const auto sessao = config();
    // Set before the class test, so an object of a refused class still leaves with the session's
    // two references.
    objCadastro.BaseDadosCliente = sessao->RefCliente;
    objCadastro.ReferenciaLogin = sessao->ReferenciaLogin;
    const ClassDescriptor& desc = objCadastro.descriptor();
    if (!classeAceita(desc)) {
        TExibirMensagem::Exibir(
            kUnidadeTcmdPadraoVinculo,
            "Tipo Objeto na funcao CarregaObjeto em FrmPadrao não definido. Incluir Classe na lista.");
        return objCadastro;
    }
    Dataset* ds = bds ? bds->DataSet() : nullptr;
    const std::string t = std::to_string(DefDBTabela);
    for (const DefCampo& f : catalogo.ListaCampos()) {
        // A catalog field goes by two names: NomeNaClasse finds the property, nomeDataset() the
        // column of the dataset.
        const PropertyInfo* p = desc.find(f.NomeNaClasse);
        if (p == nullptr) {
            if (!semPropriedadeSilenciosa(f)) {
                TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo,
                                        "00 CarregaObjeto em FrmPadrao não definido : Objeto = <S1>",
                                        {f.NomeNaClasse + " 01 DefDBTabela=" + t});
            }
            continue;
        }
        try {
            // Thrown inside the try, so an unbound table ends in the message below for each field
            // that has a property, instead of a null pointer being followed.
            if (ds == nullptr)
                throw DatasetError("tabela não ligada");
            Field campo = ds->fieldByName(f.nomeDataset());
            if (!copiarParaObjeto(f, *p, campo, objCadastro)) {
                TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo,
                                        "01 CarregaObjeto em FrmPadrao tipo campo não definido Campo : <S1>",
                                        {f.NomeNaClasse + " 02 DefDBTabela=" + t});
            }
        } catch (const std::exception& e) {
            // Also receives the kind mismatches raised by tipoErrado, whose text is appended. The
            // loop then moves on to the next catalog field.
            TExibirMensagem::Exibir(
                kUnidadeTcmdPadraoVinculo,
                "02 CarregaObjeto em FrmPadrao não definido : Campo = <S1>   Verifique se a CLASS = "
                "DefBancoDados(Mesmos tipos de campos).",
                {f.NomeCampo + " 03 DefDBTabela=" + t + " Erro: " + e.what()});
        }
    }
    return objCadastro;
}

// Writes the object's properties into the current record, the reverse of CarregarObjeto. It
// neither calls edit() nor posts, so putting the dataset into Edit or Insert beforehand and saving
// the record afterwards are left to the caller. The session references in the object are not
// refreshed here.
TClassBase& TcmdPadrao::DesCarregarObjeto(TClassBase& objCadastro, int DefDBTabela, TBindSource* bds) {
    const DefBancoDados catalogo(DefDBTabela, s(FJanela));
    const ClassDescriptor& desc = objCadastro.descriptor();
    if (!classeAceita(desc)) {
        TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo, "Tipo Objeto em DesCarregaObjeto em FrmPadrao não definido");
        return objCadastro;
    }
    Dataset* ds = bds ? bds->DataSet() : nullptr;
    for (const DefCampo& f : catalogo.ListaCampos()) {
        const PropertyInfo* p = desc.find(f.NomeNaClasse);
        if (p == nullptr) {
            if (!semPropriedadeSilenciosa(f)) {
                TExibirMensagem::Exibir(kUnidadeTcmdPadraoVinculo,
                                        "00 DesCarregaObjeto em FrmPadrao não definido : Objeto = <S1>",
                                        {f.NomeNaClasse});
            }
            continue;
        }
        // One try for each field: values written before a failure stay in the record, and the
        // fields after it are still attempted.
        try {
            if (ds == nullptr)
                throw DatasetError("tabela não ligada");
            Field campo = ds->fieldByName(f.nomeDataset());
            if (!copiarParaRegistro(f, *p, objCadastro, campo)) {
                TExibirMensagem::Exibir(
                    kUnidadeTcmdPadraoVinculo, "01 DesCarregaObjeto em FrmPadrao tipo campo não definido Campo : <S1>",
                    {f.NomeNaClasse});
            }
        } catch (const std::exception&) {
            TExibirMensagem::Exibir(
                kUnidadeTcmdPadraoVinculo,
                "02 DesCarregaObjeto em FrmPadrao não definido : Campo = <S1>  Verifique se a CLASS = "
                "DefBancoDados(Mesmos tipos de campos).",
                {f.NomeCampo});
        }
    }
    return objCadastro;
}

} // namespace qv
