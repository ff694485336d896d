unit UnOrdC;
interface
var
  Ready: Boolean;

function NameC: string;

implementation

function NameC: string;
begin
  if Ready then Result := 'ready' else Result := 'not ready';
end;

begin
  Ready := True;
  trace('init UnOrdC');
end.
