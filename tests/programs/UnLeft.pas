unit UnLeft;
interface
uses UnShared;

function LeftName: string;

implementation

function LeftName: string;
begin
  Visit('left');
  Result := 'left';
end;

begin
  Visit('left-init');
  trace('UnLeft initialised, visits ' + IntToStr(Visits));
end.
