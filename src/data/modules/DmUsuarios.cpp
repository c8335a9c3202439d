#include "data/modules/DmUsuarios.h"

#include "data/modules/DescritoresEntidades.h"
#include "platform/Text.h"

namespace qv {

TDmUsuario::TDmUsuario() : TDmCadastroPadrao(entidades::Usuario) {}
TDmPermissaoUsuario::TDmPermissaoUsuario() : TDmCadastroPadrao(entidades::PermissaoUsuario) {}
TDmPermissaoFormulario::TDmPermissaoFormulario() : TDmCadastroPadrao(entidades::PermissaoFormulario) {}
TDmInicio::TDmInicio() : TDmEntidade(entidades::Inicio) {}

bool TDmUsuario::ValidarEmailUsuario(std::int32_t Usuario_Ref, const std::string& Email) {
    ExcluirSemDeletar("ValidarEmailUsuario/" + std::to_string(Usuario_Ref) + "/" + Email + "/" + RefCliente(),
                      nullptr, nullptr);
    return !RESTResponseX.erroTransporte && RESTResponseX.status != 500;
}

bool TDmPermissaoUsuario::PreencherPermissaoUsuarioFormulario(const std::string& Usuario) {
    if (!Ler(2, 40, "PermissaoFormulario/"))
        return false;
    DsFormulario = &memTable(2);
    const bool ok = Buscar("&idusuario=" + Usuario);
    if (ok)
        DsUsuario = &memTable(1);
    return ok;
}

TPermissoes TDmPermissaoUsuario::BuscarPermissao(const std::string& Form, const std::string&) {
    TPermissoes p;
    if (!DsFormulario || !DsUsuario || !DsFormulario->isActive() || !DsUsuario->isActive())
        return p;
    std::optional<std::int64_t> tela;
    const std::string alvo = text::asciiUpper(Form);
    for (DsFormulario->first(); !DsFormulario->eof(); DsFormulario->next()) {
        auto nome = DsFormulario->findField("nome");
        auto ref = DsFormulario->findField("referencia");
        if (nome && ref && text::asciiUpper(nome->asString()) == alvo) {
            tela = ref->asLargeInt();
            break;
        }
    }
    if (!tela)
        return p;
    for (DsUsuario->first(); !DsUsuario->eof(); DsUsuario->next()) {
        auto f = DsUsuario->findField("formulario_Ref");
        if (!f || f->isNull() || f->asLargeInt() != *tela)
            continue;
        auto direito = [&](const char* nome) {
            auto c = DsUsuario->findField(nome);
            return c ? c->asBoolean() : true;
        };
        p.Consultar = direito("permissao_Consultar");
        p.Inserir = direito("permissao_Inserir");
        p.Editar = direito("permissao_Editar");
        p.Excuir = direito("permissao_Excluir");
        break;
    }
    return p;
}

bool TDmInicio::BuscarDashBoard(const std::string& Filtro, Callback s, Callback e) {
    return Ler(8, 85, "dashboard/" + Filtro, std::move(s), std::move(e));
}

double TDmInicio::RetornoDashBoard(const std::string& Descricao) {
    Dataset& t = memTable(8);
    double soma = 0;
    if (!t.isActive())
        return 0;
    for (t.first(); !t.eof(); t.next()) {
        auto d = t.findField("descricao");
        auto v = t.findField("valor");
        if (d && v && d->asString() == Descricao)
            soma += v->asDouble();
    }
    return soma;
}

Currency TDmInicio::RetornoDashBoardValor(const std::string& Descricao) {
    Dataset& t = memTable(8);
    Currency soma;
    if (!t.isActive())
        return soma;
    for (t.first(); !t.eof(); t.next()) {
        auto d = t.findField("descricao");
        auto v = t.findField("valor");
        if (d && v && d->asString() == Descricao)
            soma += v->asCurrency();
    }
    return soma;
}

} // namespace qv
